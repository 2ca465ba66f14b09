/*
 * Gives each test its own world and short ways to fill it, so that a test states only what matters
 * to it. SetUp registers the component types, installs the modules and clears shared state; after
 * that the builders create objects and return references or pointers into the world, which owns
 * them. Nothing moves until frames or run steps the world, so fields set right after building are
 * in place before the first frame.
 */
#pragma once
// A world with physics, navigation, animation and the kit, and builders for the fighters, targets
// and weapons the combat tests use.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/anim.hpp"
#include "engine/core/installers.hpp"
#include "engine/core/registrar.hpp"
#include "engine/core/world.hpp"
#include "engine/kit/kit.hpp"
#include "engine/nav/nav.hpp"
#include "engine/physics/joints.hpp"
#include "engine/physics/physics.hpp"

namespace combat_test {

using namespace engine;

// Counts the calls of its operation "hit": bound to character events.
class event_probe : public Component {
  public:
    int calls = 0;
    void hit() { ++calls; }
};

struct Arena : testing::Test {
    World world;
    PhysicsSystem* physics = nullptr;

    void SetUp() override {
        register_physics_components();
        register_nav_components();
        register_anim_components();
        register_kit_components();
        // The operation is registered under the name that event_calling looks up, so the two have
        // to agree.
        register_component<event_probe>("event_probe").HC_OP(hit);
        world.set_content(std::make_shared<DirectoryContent>(std::string(HC_TEST_DIR) + "/combat_fixtures"));
        install_modules(world);
        // Physics steps at 0.02 while frames last 1/60 by default, so a single frame may pass
        // without a physics step.
        world.time().set_fixed_delta(0.02f);
        physics = world.service<PhysicsSystem>();
        ASSERT_NE(physics, nullptr);
        // The flag is static and outlives the world; without this a shot in one test would show up
        // in the next.
        shooter_manager::shot_fired = false;
    }

    GameObject& object(const std::string& name, Vec3 at = Vec3(0.0f), GameObject* parent = nullptr) {
        GameObject* o = world.create_object(name, persistent_scene, parent);
        // Set after parenting and in world space, so callers pass a child's full position and not
        // an offset from its parent.
        o->set_position(at);
        return *o;
    }
    GameObject& box(const std::string& name, Vec3 center, Vec3 size) {
        GameObject& o = object(name, center);
        o.add_component<box_collider>()->set_size(size);
        return o;
    }
    // One unit thick and centred at -0.5, which puts its top at zero, where the fighters' feet
    // are.
    GameObject& ground() { return box("Ground", Vec3(0, -0.5f, 0), Vec3(60, 1, 60)); }

    animator& give_animator(GameObject& o) {
        auto* a = o.add_component<animator>();
        a->controller = AssetRef{"anim/fighter"};
        // Asked only after the controller is assigned. A failure is reported here, but the
        // animator is still returned.
        EXPECT_TRUE(a->ready());
        return *a;
    }

    // A character standing with its feet at `feet`: a 1.8-tall static capsule.
    template <class C = character>
    C& standing(const std::string& name, Vec3 feet, float health = 100.0f) {
        GameObject& o = object(name, feet);
        auto* cap = o.add_component<capsule_collider>();
        cap->set_radius(0.3f);
        cap->set_height(1.8f);
        cap->set_center(Vec3(0, 0.9f, 0));
        C* c = o.add_component<C>();
        // The maximum is set along with the current value, so a fighter given 50 starts at full
        // health.
        c->max_health = health;
        c->current_health = health;
        return *c;
    }

    // A shooter at `at` holding one weapon in its right hand.
    shooter_manager& gunner(Vec3 at, int ammo = 12, int reserve = 60) {
        // Has neither a collider nor a character; tests that need them add their own.
        GameObject& o = object("Gunner", at);
        GameObject& hand = object("RightHand", at + Vec3(0.3f, 1.4f, 0), &o);
        GameObject& gun = object("Pistol", at + Vec3(0.3f, 1.4f, 0.2f), &hand);
        auto* w = gun.add_component<shooter_weapon>();
        w->damage = 25;
        w->ammo = ammo;
        w->clip_size = 12;
        w->reserve_ammo = reserve;
        w->shot_interval = 0.25f;
        w->reload_time = 1.0f;
        auto* s = o.add_component<shooter_manager>();
        s->right_hand = ObjectRef(&hand);
        return *s;
    }

    Event event_calling(event_probe& probe) {
        Event e;
        Binding b;
        b.target = ObjectRef(&probe.game_object());
        b.type = &probe.type();
        b.operation = probe.type().find_operation("hit", ArgKind::none);
        // Looked up as an operation without arguments, which is how the probe declares it.
        e.bindings.push_back(b);
        return e;
    }

    void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }
    // Adding a half rounds to the nearest frame: a quotient falling just short of 18 still gives
    // 18 steps, where the bare cast would give 17.
    void run(double seconds, double dt = 1.0 / 60.0) { frames(static_cast<int>(seconds / dt + 0.5), dt); }
};

// Fills in the amount only; callers set other fields on the copy they get.
inline Damage hit_of(int value) {
    Damage d;
    d.damage_value = value;
    return d;
}

}  // namespace combat_test
