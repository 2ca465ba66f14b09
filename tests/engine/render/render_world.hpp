/*
 * Builds the world that the render tests share and gives them short ways to reach what is in it.
 * The constructor registers the component kinds, sets the content directory and reads the build
 * list before it installs the modules; a test then calls load() with a scene name, and looks
 * objects up by path.
 */
#pragma once
// A world with scenes, the render components and the on-screen controls, on the town fixture.
#include <gtest/gtest.h>

#include <memory>

#include "engine/controls/controls.hpp"
#include "engine/core/installers.hpp"
#include "engine/core/world.hpp"
#include "engine/render/render_components.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/ui.hpp"

namespace hc_test {

struct RenderWorld {
    RenderWorld() {
        engine::register_ui_components();
        engine::register_render_components();
        engine::register_controls_components();
        world.set_content(std::make_shared<engine::DirectoryContent>(HC_TEST_DIR "/fixtures/town"));
        EXPECT_EQ(scenes.load_build_list(), "");
        engine::install_modules(world);
    }
    bool load(const char* scene) {
        if (!scenes.load(scene)) return false;
        // load() reports success only after this phase has run and a scene is active.
        scenes.run(world, engine::Phase::end_of_frame);
        return scenes.active_scene() != nullptr;
    }
    engine::GameObject& object(const char* path) {
        engine::GameObject* o = world.find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    template <class T>
    T& component(const char* path) {
        T* c = object(path).get_component<T>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }
    engine::RenderSystem& render() { return engine::RenderSystem::of(world); }

    // Declared before scenes, which is constructed from it and so has to be destroyed first.
    engine::World world;
    engine::SceneManager scenes{world};
};

}  // namespace hc_test
