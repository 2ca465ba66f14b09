#include "engine/physics/joints.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/installers.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics.hpp"

using namespace engine;

namespace {

constexpr double frame = 1.0 / 60.0;
constexpr float pi = 3.14159265f;

struct Joints : testing::Test {
    World world;

    void SetUp() override {
        register_physics_components();
        register_joints();
        install_modules(world);
    }
    void run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds / frame + 0.5); i < n; ++i) world.step(frame);
    }
    // A 1-long bar hanging down from its object's origin.
    GameObject& bar(const char* name, Vec3 at, bool kinematic = false) {
        GameObject* o = world.create_object(name);
        o->set_position(at);
        auto* b = o->add_component<body>();
        b->set_kinematic(kinematic);
        auto* c = o->add_component<box_collider>();
        c->set_size({0.2f, 1.0f, 0.2f});
        c->set_center({0.0f, -0.5f, 0.0f});
        return *o;
    }
};

// Degrees the object turned about the world Z axis (for a turn about Z only).
float turn_about_z(const GameObject& o) {
    const Vec3 down = o.rotation() * Vec3(0, -1, 0);
    return std::atan2(down.x, -down.y) * 180.0f / pi;
}

struct HingeCase {
    float min_angle, max_angle;
};

TEST_F(Joints, HingeKeepsItsAnchorAndStaysWithinItsLimits) {
    for (const HingeCase c : {HingeCase{-30, 30}, HingeCase{0, 60}, HingeCase{-80, 10}}) {
        SCOPED_TRACE(testing::Message() << c.min_angle << ".." << c.max_angle);
        world.clear();
        GameObject& o = bar("Bar", {0, 2, 0});
        auto* h = o.add_component<hinge_joint>();
        h->axis = {0, 0, 1};
        h->set_limits(c.min_angle, c.max_angle);
        o.get_component<body>()->set_use_gravity(false);
        run(0.05);
        ASSERT_TRUE(h->formed());

        for (float spin : {5.0f, -5.0f}) {
            const float limit = spin > 0 ? c.max_angle : c.min_angle;
            o.set_rotation(Quat(1, 0, 0, 0));
            o.get_component<body>()->set_angular_velocity({0, 0, spin});
            float furthest = 0;  // in the way it was spun
            for (int i = 0; i < 90; ++i) {
                world.step(frame);
                const float turn = turn_about_z(o);
                if (turn * spin > furthest * spin) furthest = turn;
                ASSERT_GE(turn, c.min_angle - 6.0f);
                ASSERT_LE(turn, c.max_angle + 6.0f);
                // The hinge point stays where it was fixed to the world.
                ASSERT_NEAR(glm::length(o.position() - Vec3(0, 2, 0)), 0.0f, 0.05f);
            }
            // Spun hard, the bar reaches its limit, overshooting by less than one step's travel.
            EXPECT_NEAR(furthest, limit, 6.0f);
            EXPECT_NEAR(h->angle(), turn_about_z(o), 1.0f);
        }
    }
}

TEST_F(Joints, HingeTurnsOnlyAboutItsAxis) {
    GameObject& o = bar("Bar", {0, 2, 0});
    auto* h = o.add_component<hinge_joint>();
    h->axis = {0, 0, 1};
    h->set_limits(-90, 90);
    o.get_component<body>()->set_use_gravity(false);
    run(0.05);
    o.get_component<body>()->set_angular_velocity({8, 8, 0});
    run(0.5);
    // A twist about X or Y is taken out: the bar's down direction stays in the XY plane.
    const Vec3 down = o.rotation() * Vec3(0, -1, 0);
    EXPECT_NEAR(down.z, 0.0f, 0.05f);
}

TEST_F(Joints, ConeLimitsSwingAndTwistBetweenTwoBodies) {
    GameObject& top = bar("Top", {0, 3, 0}, true);
    GameObject& low = bar("Low", {0, 2, 0});
    auto* cone = low.add_component<cone_joint>();
    cone->connected_body = Handle<body>(top.get_component<body>());
    cone->axis = {0, -1, 0};
    cone->secondary_axis = {1, 0, 0};
    cone->set_limits(40, 40, 15);
    low.get_component<body>()->set_use_gravity(false);
    run(0.05);
    ASSERT_TRUE(cone->formed());

    // Swung hard three ways, the bar's direction leaves its rest direction by no more than the cone.
    for (Vec3 spin : {Vec3(0, 0, 5), Vec3(5, 0, 0), Vec3(0, 0, -5)}) {
        low.get_component<body>()->set_angular_velocity(spin);
        float widest = 0;
        for (int i = 0; i < 60; ++i) {
            world.step(frame);
            const Vec3 down = low.rotation() * Vec3(0, -1, 0);
            widest = std::max(widest, std::acos(std::clamp(-down.y, -1.0f, 1.0f)) * 180.0f / pi);
        }
        EXPECT_NEAR(widest, 40.0f, 6.0f) << spin.x << " " << spin.z;
    }

    // Twist about the bar itself stops at the twist limit.
    low.set_rotation(Quat(1, 0, 0, 0));
    low.get_component<body>()->set_angular_velocity({0, 0, 0});
    run(0.05);
    float twist = 0;
    low.get_component<body>()->set_angular_velocity({0, 5, 0});
    for (int i = 0; i < 60; ++i) {
        world.step(frame);
        const Vec3 side = low.rotation() * Vec3(1, 0, 0);
        twist = std::max(twist, std::abs(std::atan2(-side.z, side.x)) * 180.0f / pi);
    }
    EXPECT_NEAR(twist, 15.0f, 6.0f);
}

TEST_F(Joints, JoinedBodyFallsWithoutItsPartnerAndJoinsItAgainOnReturn) {
    GameObject& top = bar("Top", {0, 3, 0}, true);
    GameObject& low = bar("Low", {0, 2, 0});
    auto* h = low.add_component<hinge_joint>();
    h->connected_body = Handle<body>(top.get_component<body>());
    h->axis = {0, 0, 1};
    run(0.5);
    ASSERT_TRUE(h->formed());
    EXPECT_NEAR(low.position().y, 2.0f, 0.05f);

    // The partner's body leaves the simulation: the joint goes with it and the bar falls freely.
    top.get_component<body>()->set_enabled(false);
    run(0.5);
    EXPECT_FALSE(h->formed());
    EXPECT_LT(low.position().y, 1.0f);

    // Back again, it joins the bar where they now are.
    top.get_component<body>()->set_enabled(true);
    run(0.05);
    EXPECT_TRUE(h->formed());
    const float y = low.position().y;
    run(0.5);
    EXPECT_NEAR(low.position().y, y, 0.1f);

    // Destroying the partner's object leaves a bar without a joint, and stepping on is safe.
    world.destroy_immediate(&top);
    run(0.2);
    EXPECT_FALSE(h->formed());
    world.destroy_immediate(&low);
    run(0.1);
}

TEST_F(Joints, SwitchedOffJointLetsGo) {
    GameObject& o = bar("Bar", {0, 2, 0});
    auto* h = o.add_component<hinge_joint>();
    h->axis = {0, 0, 1};
    run(0.3);
    EXPECT_NEAR(o.position().y, 2.0f, 0.05f);
    h->set_enabled(false);
    EXPECT_FALSE(h->formed());
    run(0.5);
    EXPECT_LT(o.position().y, 1.0f);
}

}  // namespace
