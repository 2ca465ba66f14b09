#pragma once
// A headless running game for tests: the options every test game shares, and a fixture that loads
// a first scene and offers builders for bare objects and steps of game time.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "app/runtime.hpp"
#include "engine/core/world.hpp"

namespace test_support {

// Headless over `content`, seed 1, preferences in memory, nothing echoed to the terminal.
inline app::RuntimeOptions headless_game(std::filesystem::path content, double dt = 1.0 / 60.0) {
    app::RuntimeOptions o;
    o.content_dir = std::move(content);
    o.dt = dt;
    o.memory_prefs = true;
    return o;
}

struct GameTest : testing::Test {
    GameTest(std::filesystem::path content, std::string first_scene, double dt = 1.0 / 60.0)
        : rt(headless_game(std::move(content), dt)), first_scene_(std::move(first_scene)) {}

    app::Runtime rt;
    engine::World& world = rt.world();

    // Loads the first scene and steps once, so its objects are awake when the test starts.
    void SetUp() override {
        ASSERT_EQ(rt.startup_error(), "");
        ASSERT_TRUE(rt.load_first_scene(first_scene_)) << first_scene_;
        rt.step();
    }

    engine::GameObject& object(const std::string& name, engine::Vec3 at = engine::Vec3(0.0f),
                               engine::GameObject* parent = nullptr) {
        engine::GameObject* o = world.create_object(name, engine::persistent_scene, parent);
        o->set_position(at);
        return *o;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt.step();
    }
    void run(double seconds) { frames(static_cast<int>(seconds / rt.dt() + 0.5)); }

  private:
    std::string first_scene_;
};

}  // namespace test_support
