#pragma once
// A running game on flat ground (top at height 0) with thug, gunman and dummy templates, for the
// get-up, shockwave, throw and boss tests.
#include <gtest/gtest.h>

#include <string>

#include "app/runtime.hpp"
#include "engine/anim/anim.hpp"
#include "engine/core/registrar.hpp"
#include "engine/kit/kit.hpp"
#include "engine/physics/physics.hpp"
#include "game/enemies/ShootingAI.hpp"

namespace combat_test {

using namespace engine;

struct Game : testing::Test {
    app::Runtime rt{{.content_dir = std::string(HC_TEST_DIR) + "/combat_fixtures",
                     .data_dir = {},
                     .seed = 1,
                     .dt = 1.0 / 50.0,
                     .headless = true,
                     .echo_log = false,
                     .memory_prefs = true}};
    World& world = rt.world();

    void SetUp() override {
        ASSERT_EQ(rt.startup_error(), "");
        ASSERT_TRUE(rt.load_first_scene("Ground"));
        rt.step();
    }
    GameObject& spawn(const char* kind, Vec3 at, Quat rotation = Quat(1, 0, 0, 0)) {
        GameObject* o = world.instantiate(kind, at, rotation);
        EXPECT_NE(o, nullptr) << kind;
        return *o;
    }
    GameObject& object(const std::string& name, Vec3 at = Vec3(0.0f), GameObject* parent = nullptr) {
        GameObject* o = world.create_object(name, persistent_scene, parent);
        o->set_position(at);
        return *o;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt.step();
    }
    void run(double seconds) { frames(static_cast<int>(seconds / rt.dt() + 0.5)); }
    double now() { return world.time().time(); }
};

}  // namespace combat_test
