/*
 * Exercises the motion of single bodies and small groups: landing and resting, drag and gravity,
 * the four force modes, explosions, kinematic bodies, and the lifetime of bodies and their
 * colliders. Each test builds its own PhysicsWorld, applies a change, steps, and compares the
 * result with a value worked out by hand. Forces are measured on floating balls, so gravity adds
 * nothing to the numbers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics_test_util.hpp"

namespace engine::physics {
namespace {

using namespace test;

// Gravity and angular drag are off, so a velocity change comes from what the test applies.
// Collider ids must be unique within a world, so tests with several balls pass their own.
BodyId floating_ball(PhysicsWorld& w, glm::vec3 at, float mass = 1.0f, ColliderId id = 1) {
    BodyDesc d = body(BodyKind::dynamic, at, mass);
    d.use_gravity = false;
    d.angular_drag = 0.0f;
    return add(w, d, sphere(id, 0.5f));
}

TEST(Dynamics, FallingBodyLandsOnStaticBoxAndTouchesOnce) {
    PhysicsWorld w;
    add(w, body(BodyKind::static_body, {0, -0.5f, 0}), box(1, {20, 1, 20}));
    const BodyId ball = add(w, body(BodyKind::dynamic, {0, 5, 0}), sphere(2, 0.5f));
    int begins = 0;
    ContactEvent first;
    std::vector<ContactPoint> first_points;
    for (int i = 0; i < 180; ++i) {
        w.step(dt);
        for (const ContactEvent& e : w.contact_begins()) {
            // Keeps the first touch, with its points copied during the step that reported it, for
            // the checks after the loop.
            if (begins++ == 0) {
                first = e;
                auto pts = w.contact_points(e);
                first_points.assign(pts.begin(), pts.end());
            }
        }
    }
    // One begin in all: the ball neither bounces off nor loses and regains contact while it
    // settles.
    EXPECT_EQ(begins, 1);
    EXPECT_NEAR(w.position(ball).y, 0.5f, 0.03f);
    EXPECT_NEAR(glm::length(w.velocity(ball)), 0.0f, 0.05f);

    // The order of a and b fixes the signs below: relative velocity is a minus b, so a falling
    // ball gives a positive y of about 9.4.
    EXPECT_EQ(first.a, 1u);
    EXPECT_EQ(first.b, 2u);
    EXPECT_EQ(first.body_b, ball);
    // Ground minus ball: the ball was falling at about sqrt(2 g h) from 4.5 above the ground.
    EXPECT_NEAR(first.relative_velocity.y, std::sqrt(2.0f * 9.81f * 4.5f), 0.4f);
    EXPECT_NEAR(first.relative_velocity.x, 0.0f, 1e-4f);
    ASSERT_FALSE(first_points.empty());
    for (const ContactPoint& p : first_points) {
        EXPECT_NEAR(p.point.y, 0.0f, 0.3f);     // on the ball, at the ground's surface
        EXPECT_NEAR(p.normal.y, -1.0f, 1e-3f);  // from the ball (b) toward the ground (a)
    }
}

TEST(Dynamics, BodiesRestOnEachOtherAndTheGround) {
    PhysicsWorld w;
    add(w, body(BodyKind::static_body, {0, -0.5f, 0}), box(1, {20, 1, 20}));
    const BodyId low = add(w, body(BodyKind::dynamic, {0, 0.6f, 0}), box(2, {1, 1, 1}));
    const BodyId high = add(w, body(BodyKind::dynamic, {0, 2.0f, 0}), capsule(3, 0.3f, 1.6f, 0));
    for (int i = 0; i < 240; ++i) w.step(dt);
    // The box's half height puts it at 0.5 with its top at 1.0; the capsule's radius of 0.3 then
    // puts its centre at 1.3.
    EXPECT_NEAR(w.position(low).y, 0.5f, 0.05f);
    EXPECT_NEAR(w.position(high).y, 1.3f, 0.05f);  // lying along x on top of the box
}

TEST(Dynamics, DragSlowsByOneOverOnePlusDragTimesStep) {
    PhysicsWorld w;
    const BodyId b = floating_ball(w, {0, 0, 0});
    w.set_drag(b, 5.0f);
    w.set_velocity(b, {10, 0, 0});
    const float step = 0.02f;
    w.step(step);
    // Drag 5 over 0.02 divides the speed by 1.1, so 10 becomes about 9.09, and about 8.26 after
    // the second step.
    EXPECT_NEAR(w.velocity(b).x, 10.0f / (1.0f + 5.0f * step), 1e-4f);
    w.step(step);
    EXPECT_NEAR(w.velocity(b).x, 10.0f / std::pow(1.0f + 5.0f * step, 2.0f), 1e-4f);
    w.set_drag(b, 0.0f);
    const float before = w.velocity(b).x;
    w.step(step);
    EXPECT_FLOAT_EQ(w.velocity(b).x, before);
}

TEST(Dynamics, GravitySwitch) {
    PhysicsWorld w;
    const BodyId b = floating_ball(w, {0, 10, 0});
    w.step(dt);
    // Compared exactly: with gravity off, the height must not change at all.
    EXPECT_EQ(w.position(b).y, 10.0f);
    w.set_use_gravity(b, true);
    w.step(dt);
    EXPECT_NEAR(w.velocity(b).y, -9.81f * dt, 1e-5f);
    w.set_gravity({0, -1, 0});
    w.step(dt);
    // The velocity adds up over the two steps with gravity on, 9.81 from the first and 1 from the
    // second; the change of gravity leaves earlier speed alone.
    EXPECT_NEAR(w.velocity(b).y, -(9.81f + 1.0f) * dt, 1e-5f);
}

// Expected x velocities for one mode. Force and acceleration act during the step: 10 / 2 * 0.02 =
// 0.1, and 10 * 0.02 = 0.2 as mass is left out. Impulse and velocity_change act within the call:
// 10 / 2 = 5, and 10.
struct ForceCase {
    const char* name;
    ForceMode mode;
    float before_step;  // x velocity right after the call
    float after_step;   // and after one step
};

// Mass 2, force (10, 0, 0), step 0.02.
const ForceCase force_cases[] = {
    {"force", ForceMode::force, 0.0f, 0.1f},
    {"acceleration", ForceMode::acceleration, 0.0f, 0.2f},
    {"impulse", ForceMode::impulse, 5.0f, 5.0f},
    {"velocity_change", ForceMode::velocity_change, 10.0f, 10.0f},
};

class Forces : public testing::TestWithParam<ForceCase> {};

TEST_P(Forces, ChangeVelocityByMode) {
    PhysicsWorld w;
    const BodyId b = floating_ball(w, {0, 0, 0}, 2.0f);
    w.add_force(b, {10, 0, 0}, GetParam().mode);
    EXPECT_NEAR(w.velocity(b).x, GetParam().before_step, 1e-5f);
    w.step(0.02f);
    EXPECT_NEAR(w.velocity(b).x, GetParam().after_step, 1e-5f);
    // A continuous force lasts one step only.
    w.step(0.02f);
    EXPECT_NEAR(w.velocity(b).x, GetParam().after_step, 1e-5f);
}

// Names each instance after its case. googletest builds test names from this, so a case name must
// be free of spaces and dashes.
INSTANTIATE_TEST_SUITE_P(Modes, Forces, testing::ValuesIn(force_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Forces, MassChangeScalesTheResponse) {
    PhysicsWorld w;
    const BodyId b = floating_ball(w, {0, 0, 0}, 1.0f);
    w.set_mass(b, 4.0f);
    EXPECT_EQ(w.mass(b), 4.0f);
    w.add_force(b, {8, 0, 0}, ForceMode::impulse);
    // 8 / 4 = 2; the mass the ball was made with would give 8.
    EXPECT_NEAR(w.velocity(b).x, 2.0f, 1e-5f);
}

TEST(Forces, ExplosionFallsOffWithDistance) {
    PhysicsWorld w;
    const glm::vec3 centre{0, 0, 0};
    const float distances[] = {1.0f, 5.0f, 9.0f, 10.5f};
    std::vector<BodyId> bodies;
    ColliderId id = 1;
    for (float d : distances) bodies.push_back(floating_ball(w, {d, 0, 0}, 1.0f, id++));
    for (BodyId b : bodies) w.add_explosion_force(b, 100.0f, centre, 10.0f, 0.0f, ForceMode::impulse);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        // The push falls linearly to zero at the radius: 90, 50 and 10 for the first three, and
        // nothing at 10.5. Distance runs to the ball's centre; measured to its surface, the first
        // would get 95.
        const float expected = distances[i] < 10.0f ? 100.0f * (1.0f - distances[i] / 10.0f) : 0.0f;
        SCOPED_TRACE(distances[i]);
        EXPECT_NEAR(w.velocity(bodies[i]).x, expected, 1e-3f);
        EXPECT_NEAR(w.velocity(bodies[i]).y, 0.0f, 1e-5f);
    }
}

TEST(Forces, ExplosionUpwardsModifierLiftsAndZeroRadiusReachesEverywhere) {
    PhysicsWorld w;
    const BodyId side = floating_ball(w, {5, 0, 0}, 1.0f, 1);
    const BodyId far = floating_ball(w, {0, 0, -50}, 1.0f, 2);
    // Lowering the centre by 5 tilts the push 45 degrees upward; the amount still uses the true distance.
    w.add_explosion_force(side, 100.0f, {0, 0, 0}, 10.0f, 5.0f, ForceMode::impulse);
    // At distance 5 of 10 the amount is 50, split evenly between x and y, about 35.4 each.
    const glm::vec3 v = w.velocity(side);
    EXPECT_NEAR(v.x, 50.0f / std::sqrt(2.0f), 1e-3f);
    EXPECT_NEAR(v.y, 50.0f / std::sqrt(2.0f), 1e-3f);
    w.add_explosion_force(far, 30.0f, {0, 0, 0}, 0.0f, 0.0f, ForceMode::velocity_change);
    // With radius 0 there is no falloff, so the full 30 arrives from 50 away.
    EXPECT_NEAR(w.velocity(far).z, -30.0f, 1e-4f);
}

TEST(Forces, ExplosionAsContinuousForceActsOverTheStep) {
    PhysicsWorld w;
    const BodyId b = floating_ball(w, {0, 0, 2}, 2.0f);
    w.add_explosion_force(b, 5000.0f, {0, 0, 0}, 10.0f, 0.0f, ForceMode::force);
    EXPECT_EQ(w.velocity(b).z, 0.0f);
    w.step(0.02f);
    // 5000 * (1 - 2 / 10) = 4000; divided by mass 2 and applied for 0.02 that is 40. Before the
    // step the velocity must still be 0.
    EXPECT_NEAR(w.velocity(b).z, 5000.0f * 0.8f / 2.0f * 0.02f, 1e-3f);
}

TEST(Kinematic, IgnoresForcesAndGravityUntilSwitchedBack) {
    PhysicsWorld w;
    BodyDesc d = body(BodyKind::kinematic, {0, 5, 0});
    const BodyId b = add(w, d, sphere(1, 0.5f));
    w.add_force(b, {0, 100, 0}, ForceMode::impulse);
    for (int i = 0; i < 10; ++i) w.step(dt);
    EXPECT_EQ(w.position(b), glm::vec3(0, 5, 0));
    EXPECT_EQ(w.kind(b), BodyKind::kinematic);

    w.set_kinematic(b, false);
    EXPECT_EQ(w.kind(b), BodyKind::dynamic);
    w.step(dt);
    // This also shows that the earlier upward impulse was dropped and not saved up, as it would
    // have lifted the ball.
    EXPECT_LT(w.position(b).y, 5.0f);
    w.set_kinematic(b, true);
    // The ball is falling at this moment; once kinematic again it must stay exactly here and not
    // coast on.
    const glm::vec3 held = w.position(b);
    w.step(dt);
    EXPECT_EQ(w.position(b), held);
}

TEST(Kinematic, StaticBodiesCannotBecomeKinematic) {
    PhysicsWorld w;
    const BodyId b = add(w, body(BodyKind::static_body, {0, 0, 0}), box(1, {1, 1, 1}));
    // The call is ignored, so the kind stays static.
    w.set_kinematic(b, true);
    EXPECT_EQ(w.kind(b), BodyKind::static_body);
}

TEST(Kinematic, MovingBodyPushesDynamicOnesAndReportsItsVelocity) {
    PhysicsWorld w;
    w.set_gravity({0, 0, 0});
    const BodyId pusher = add(w, body(BodyKind::kinematic, {-2, 0, 0}), box(1, {1, 1, 1}));
    const BodyId ball = add(w, body(BodyKind::dynamic, {0, 0, 0}), sphere(2, 0.5f));
    glm::vec3 relative{0.0f};
    bool touched = false;
    for (int i = 1; i <= 60 && !touched; ++i) {
        // The target advances by 3 * dt a step, a speed of 3. The surfaces start 1 apart, and the
        // loop ends at the first touch.
        w.move_kinematic(pusher, {-2.0f + 3.0f * dt * i, 0, 0}, identity);
        w.step(dt);
        for (const ContactEvent& e : w.contact_begins()) {
            touched = true;
            relative = e.relative_velocity;
        }
    }
    ASSERT_TRUE(touched);
    // The world derives a kinematic body's velocity from the move it was given: distance over step
    // time.
    EXPECT_NEAR(w.velocity(pusher).x, 3.0f, 1e-3f);
    EXPECT_NEAR(relative.x, 3.0f, 0.05f);  // pusher (a) minus the resting ball (b)
    for (int i = 0; i < 10; ++i) w.step(dt);
    EXPECT_GT(w.velocity(ball).x, 1.0f);
}

TEST(Kinematic, TeleportGivesNoVelocity) {
    PhysicsWorld w;
    const BodyId b = add(w, body(BodyKind::kinematic, {0, 0, 0}), box(1, {1, 1, 1}));
    // set_pose places the body at once, unlike move_kinematic, so a jump of 100 must not be read
    // as speed.
    w.set_pose(b, {100, 0, 0}, identity);
    w.step(dt);
    EXPECT_EQ(w.position(b), glm::vec3(100, 0, 0));
    EXPECT_EQ(w.velocity(b), glm::vec3(0.0f));
}

TEST(Bodies, DestroyedIdsStayDeadWhenSlotsAreReused) {
    PhysicsWorld w;
    const BodyId a = add(w, body(BodyKind::dynamic, {0, 0, 0}), sphere(1, 0.5f));
    w.destroy_body(a);
    EXPECT_FALSE(w.alive(a));
    // Takes collider id 1 again, which works because destroying a body frees the ids of its
    // colliders.
    const BodyId b = add(w, body(BodyKind::dynamic, {0, 0, 0}), sphere(1, 0.5f));
    EXPECT_TRUE(w.alive(b));
    EXPECT_FALSE(w.alive(a));
    // Even if the new body takes the old one's slot, the ids must differ, or a stale id would
    // reach the wrong body.
    EXPECT_FALSE(a == b);
    EXPECT_EQ(w.body_count(), 1u);
    EXPECT_EQ(w.collider_body(1), b);
    // Calls on a dead id do nothing.
    w.add_force(a, {1, 0, 0}, ForceMode::velocity_change);
    // The call on the dead id must not push the body that came after it.
    EXPECT_EQ(w.velocity(b), glm::vec3(0.0f));
    EXPECT_FALSE(w.add_collider(a, sphere(5, 1.0f)));
    EXPECT_FALSE(w.add_collider(b, sphere(1, 1.0f)));  // id taken
}

TEST(Bodies, RemovingTheSupportWakesRestingBodies) {
    PhysicsWorld w;
    const BodyId ground = add(w, body(BodyKind::static_body, {0, -0.5f, 0}), box(1, {20, 1, 20}));
    const BodyId ball = add(w, body(BodyKind::dynamic, {0, 0.5f, 0}), box(2, {1, 1, 1}));
    for (int i = 0; i < 300 && !w.sleeping(ball); ++i) w.step(dt);
    // Without sleep first, the fall below would prove nothing about waking. The loop gives up
    // after 300 steps, so this check reports a body that stays awake.
    ASSERT_TRUE(w.sleeping(ball));
    w.destroy_body(ground);
    for (int i = 0; i < 30; ++i) w.step(dt);
    EXPECT_LT(w.position(ball).y, 0.0f);
}

TEST(Bodies, MadeWithItsFirstCollider) {
    PhysicsWorld w;
    // A ball asleep on the ground where a fixed box then appears with its collider: it is woken
    // and pushed out; a second body asking for a taken collider id is made without it.
    add(w, body(BodyKind::static_body, {0, -0.5f, 0}), box(1, {20, 1, 20}));
    const BodyId ball = add(w, body(BodyKind::dynamic, {0, 0.5f, 0}), sphere(2, 0.5f));
    for (int i = 0; i < 300 && !w.sleeping(ball); ++i) w.step(dt);
    ASSERT_TRUE(w.sleeping(ball));
    // The box spans x from 0.1 to 1.1 and the ball reaches 0.5, so they overlap by 0.4 and the
    // ball has to move towards negative x.
    const BodyId wall = w.create_body(body(BodyKind::static_body, {0.6f, 0.5f, 0}), box(3, {1, 1, 1}));
    EXPECT_EQ(w.collider_body(3), wall);
    // Awake as soon as the box is made, before any further step.
    EXPECT_FALSE(w.sleeping(ball));
    for (int i = 0; i < 60; ++i) w.step(dt);
    EXPECT_LT(w.position(ball).x, -0.05f);
    const BodyId second = w.create_body(body(BodyKind::static_body, {5, 0, 0}), box(3, {1, 1, 1}));
    EXPECT_TRUE(w.alive(second));
    // The refused collider leaves id 3 with its first owner.
    EXPECT_EQ(w.collider_body(3), wall);
}

TEST(Bodies, ChildColliderOffsetsShapeTheBody) {
    PhysicsWorld w;
    add(w, body(BodyKind::static_body, {0, -0.5f, 0}), box(1, {20, 1, 20}));
    // A body whose only collider hangs 2 below its origin comes to rest with its origin 2.5 up.
    const BodyId b = w.create_body(body(BodyKind::dynamic, {0, 4, 0}));
    ColliderDesc foot = box(2, {1, 1, 1});
    foot.local_position = {0, -2, 0};
    w.add_collider(b, foot);
    // Damps turning, which would swing the offset foot and change the height of the origin.
    w.set_angular_drag(b, 5.0f);
    for (int i = 0; i < 180; ++i) w.step(dt);
    EXPECT_NEAR(w.position(b).y, 2.5f, 0.05f);
}

}  // namespace
}  // namespace engine::physics
