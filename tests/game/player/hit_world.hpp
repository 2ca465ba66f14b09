#pragma once
// A running game on an empty scene, for building the bodies the hit relay and hero-body tests use.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/anim.hpp"
#include "engine/core/registrar.hpp"
#include "engine/kit/kit.hpp"
#include "engine/physics/physics.hpp"
#include "tests/support/test_game.hpp"

namespace hit_test {

using namespace engine;

struct Game : test_support::GameTest {
    explicit Game(double dt = 1.0 / 60.0)
        : GameTest(std::string(HC_TEST_DIR) + "/hit_fixtures", "Empty", dt) {}

    GameObject& box(const std::string& name, Vec3 center, Vec3 size, GameObject* parent = nullptr) {
        GameObject& o = object(name, center, parent);
        o.add_component<box_collider>()->set_size(size);
        return o;
    }
};

}  // namespace hit_test
