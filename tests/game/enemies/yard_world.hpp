#pragma once
// A running game on a flat yard with a navigation mesh, and builders for the hero and for walls.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/anim.hpp"
#include "engine/core/registrar.hpp"
#include "engine/kit/kit.hpp"
#include "engine/nav/nav.hpp"
#include "engine/physics/physics.hpp"
#include "tests/support/test_game.hpp"

namespace ranged_test {

using namespace engine;

// Counts the calls of its operation "hit": bound to the enemies' death events.
class event_probe : public Component {
  public:
    int calls = 0;
    void hit() { ++calls; }
};

struct Yard : test_support::GameTest {
    Yard() : GameTest(std::string(HC_TEST_DIR) + "/fixtures", "Yard") {}

    void SetUp() override {
        register_component<event_probe>("ranged_event_probe").HC_OP(hit);
        GameTest::SetUp();
        shooter_manager::shot_fired = false;
    }
    void TearDown() override { shooter_manager::shot_fired = false; }

    GameObject& wall(Vec3 center, Vec3 size) {
        GameObject& o = object("Wall", center);
        o.add_component<box_collider>()->set_size(size);
        return o;
    }
    // The hero: tagged "Player", a 1.8-tall static capsule, a character for his health, a first
    // child at his hips, and a right hand that holds a pistol when `armed`.
    GameObject& hero(Vec3 feet, bool armed = false) {
        GameObject& o = object("Hero", feet);
        o.set_tag("Player");
        auto* cap = o.add_component<capsule_collider>();
        cap->set_radius(0.3f);
        cap->set_height(1.8f);
        cap->set_center(Vec3(0, 0.9f, 0));
        auto* c = o.add_component<character>();
        c->max_health = c->current_health = 100.0f;
        object("Hips", feet + Vec3(0, 1, 0), &o);
        GameObject& hand = object("RightHand", feet + Vec3(-0.3f, 1.3f, 0), &o);
        auto* guns = o.add_component<shooter_manager>();
        guns->right_hand = ObjectRef(&hand);
        if (armed) object("Pistol", hand.position(), &hand).add_component<shooter_weapon>();
        return o;
    }
    animator& give_animator(GameObject& o, const char* controller) {
        auto* a = o.add_component<animator>();
        a->controller = AssetRef{controller};
        EXPECT_TRUE(a->ready());
        return *a;
    }
    nav_agent& give_agent(GameObject& o) {
        auto* n = o.add_component<nav_agent>();
        n->acceleration = 100.0f;
        return *n;
    }
    Event event_calling(event_probe& probe) {
        Event e;
        Binding b;
        b.target = ObjectRef(&probe.game_object());
        b.type = &probe.type();
        b.operation = probe.type().find_operation("hit", ArgKind::none);
        e.bindings.push_back(b);
        return e;
    }
};

inline bool finite(Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace ranged_test
