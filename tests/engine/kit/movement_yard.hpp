#pragma once
// A world with physics, animation and the kit, and builders for the few objects the movement tests
// stand the hero among.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/anim.hpp"
#include "engine/core/installers.hpp"
#include "engine/core/world.hpp"
#include "engine/kit/kit.hpp"
#include "engine/physics/physics.hpp"

namespace movement_test {

using namespace engine;

inline constexpr float hero_radius = 0.3f;
inline constexpr float hero_height = 1.8f;

struct Yard : testing::Test {
    World world;
    PhysicsSystem* physics = nullptr;

    void SetUp() override {
        register_physics_components();
        register_anim_components();
        register_kit_components();
        world.set_content(
            std::make_shared<DirectoryContent>(std::string(HC_TEST_DIR) + "/movement_fixtures"));
        install_modules(world);
        world.time().set_fixed_delta(0.02f);
        physics = world.service<PhysicsSystem>();
        ASSERT_NE(physics, nullptr);
    }

    // A static box; rotation in Euler degrees.
    GameObject& box(const std::string& name, Vec3 center, Vec3 size, Vec3 euler = Vec3(0.0f)) {
        GameObject* o = world.create_object(name);
        o->set_position_and_rotation(center, quat_from_euler_degrees(euler));
        o->add_component<box_collider>()->set_size(size);
        return *o;
    }
    GameObject& ground() { return box("Ground", Vec3(0, -0.5f, 0), Vec3(60, 1, 60)); }

    // The hero with his feet at `feet`, facing `yaw` degrees; an animator with the bool parameters
    // "IsGrounded" and "gliding" when asked for.
    hero_controller& hero(Vec3 feet, bool with_animator = false, float yaw = 0.0f) {
        GameObject* o = world.create_object("Hero");
        o->set_position_and_rotation(feet, quat_from_euler_degrees(Vec3(0, yaw, 0)));
        body* b = o->add_component<body>();
        b->mass = 70.0f;
        capsule_collider* c = o->add_component<capsule_collider>();
        c->set_radius(hero_radius);
        c->set_height(hero_height);
        c->set_center(Vec3(0, hero_height / 2, 0));
        if (with_animator) o->add_component<animator>()->controller = AssetRef{"anim/hero_params"};
        return *o->add_component<hero_controller>();
    }

    GameObject& camera_facing(float yaw) {
        GameObject* o = world.create_object("Camera");
        o->set_rotation(quat_from_euler_degrees(Vec3(0, yaw, 0)));
        return *o;
    }

    // Whole fixed steps: one frame of exactly one fixed step each.
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.step(0.02);
    }
    void run(double seconds) { steps(static_cast<int>(seconds / 0.02 + 0.5)); }
};

inline Vec3 flat(Vec3 v) {
    return Vec3(v.x, 0.0f, v.z);
}

}  // namespace movement_test
