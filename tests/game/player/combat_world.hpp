#pragma once
// A running game on flat ground (top at height 0) with thug, gunman and dummy templates, for the
// get-up, shockwave, throw and boss tests.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/anim.hpp"
#include "engine/core/registrar.hpp"
#include "engine/kit/kit.hpp"
#include "engine/physics/physics.hpp"
#include "game/enemies/ShootingAI.hpp"
#include "tests/support/test_game.hpp"

namespace combat_test {

using namespace engine;

struct Game : test_support::GameTest {
    Game() : GameTest(std::string(HC_TEST_DIR) + "/combat_fixtures", "Ground", 1.0 / 50.0) {}

    GameObject& spawn(const char* kind, Vec3 at, Quat rotation = Quat(1, 0, 0, 0)) {
        GameObject* o = world.instantiate(kind, at, rotation);
        EXPECT_NE(o, nullptr) << kind;
        return *o;
    }
    double now() { return world.time().time(); }
};

}  // namespace combat_test
