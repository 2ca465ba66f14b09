#pragma once
// A running game on an empty scene, for building the bodies the hit relay and hero-body tests use.
#include <gtest/gtest.h>

#include <string>

#include "app/runtime.hpp"
#include "engine/anim/anim.hpp"
#include "engine/core/registrar.hpp"
#include "engine/kit/kit.hpp"
#include "engine/physics/physics.hpp"

namespace hit_test {

using namespace engine;

struct Game : testing::Test {
    explicit Game(double dt = 1.0 / 60.0)
        : rt({.content_dir = std::string(HC_TEST_DIR) + "/hit_fixtures",
              .data_dir = {},
              .seed = 1,
              .dt = dt,
              .headless = true,
              .echo_log = false,
              .memory_prefs = true}) {}
    app::Runtime rt;
    World& world = rt.world();

    void SetUp() override {
        ASSERT_EQ(rt.startup_error(), "");
        ASSERT_TRUE(rt.load_first_scene("Empty"));
        rt.step();
    }
    GameObject& object(const std::string& name, Vec3 at = Vec3(0.0f), GameObject* parent = nullptr) {
        GameObject* o = world.create_object(name, persistent_scene, parent);
        o->set_position(at);
        return *o;
    }
    GameObject& box(const std::string& name, Vec3 center, Vec3 size, GameObject* parent = nullptr) {
        GameObject& o = object(name, center, parent);
        o.add_component<box_collider>()->set_size(size);
        return o;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt.step();
    }
    void run(double seconds) { frames(static_cast<int>(seconds / rt.dt() + 0.5)); }
};

}  // namespace hit_test
