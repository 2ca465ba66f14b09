/*
 * Checks when a PhysicsWorld reports colliders entering and leaving triggers. Tests change the
 * world by moving, switching, reshaping or removing something, call step, and then compare the
 * enter and exit lists of that step with exact pairs of collider ids. A pair must appear once when
 * an overlap starts and once when it ends, however many steps lie between. Changes to shapes and
 * local poses must also show in queries before the next step, while the matching enter or exit
 * comes with that step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "physics_test_util.hpp"

namespace engine::physics {
namespace {

using namespace test;
using Pairs = std::vector<TriggerPair>;

// Copies the step's list into a vector so that it can be compared with a literal list, order
// included.
Pairs enters(const PhysicsWorld& w) {
    return Pairs(w.trigger_enters().begin(), w.trigger_enters().end());
}
Pairs exits(const PhysicsWorld& w) {
    return Pairs(w.trigger_exits().begin(), w.trigger_exits().end());
}

// Runs n steps and counts every enter and exit seen along the way.
struct Counts {
    Pairs enters, exits;
};
// The world's lists describe the latest step only, so they are gathered after each one; reading
// them once at the end would miss earlier events.
Counts run(PhysicsWorld& w, int n) {
    Counts c;
    for (int i = 0; i < n; ++i) {
        w.step(dt);
        for (const auto& p : w.trigger_enters()) c.enters.push_back(p);
        for (const auto& p : w.trigger_exits()) c.exits.push_back(p);
    }
    return c;
}

// A static trigger box at the origin and a kinematic ball 5 units away.
struct TriggerScene : testing::Test {
    // Members are built in the order they are declared, so the world has to stay above the two
    // bodies that are added to it. The first argument of box and sphere is the collider id that
    // the pairs below use.
    PhysicsWorld world;
    BodyId zone = add(world, body(BodyKind::static_body, {0, 0, 0}), box(1, {2, 2, 2}, true));
    BodyId ball = add(world, body(BodyKind::kinematic, {5, 0, 0}), sphere(2, 0.5f));
};

TEST_F(TriggerScene, EntersOnceAndExitsOnce) {
    EXPECT_TRUE(run(world, 3).enters.empty());
    // The zone reaches x = 1, so a ball centred at 0.5 is inside it.
    world.move_kinematic(ball, {0.5f, 0, 0}, identity);
    world.step(dt);
    EXPECT_EQ(enters(world), (Pairs{{1, 2}}));
    EXPECT_TRUE(exits(world).empty());

    // Staying inside, and moving about inside, does not enter again.
    world.move_kinematic(ball, {-0.3f, 0.2f, 0}, identity);
    const Counts inside = run(world, 10);
    EXPECT_TRUE(inside.enters.empty());
    EXPECT_TRUE(inside.exits.empty());

    world.move_kinematic(ball, {5, 0, 0}, identity);
    world.step(dt);
    EXPECT_EQ(exits(world), (Pairs{{1, 2}}));
    EXPECT_TRUE(run(world, 5).exits.empty());
}

TEST(TriggerOverlap, OnlyTrueOverlapEnters) {
    // Beside an upright capsule of radius 1, on a diagonal so the bounding boxes overlap well before
    // the shapes do: 0.01 apart (close enough for the solver's contact margin), then 0.01 into it.
    PhysicsWorld w;
    add(w, body(BodyKind::static_body, {0, 0, 0}), capsule(1, 1.0f, 4.0f, 1, true));
    const BodyId ball = add(w, body(BodyKind::kinematic, {5, 0, 0}), sphere(2, 0.5f));
    const glm::vec3 diagonal = glm::normalize(glm::vec3(1, 0, 1));
    // The radii add up to 1 + 0.5 = 1.5, so the shapes are apart at 1.51 and overlap at 1.49.
    w.move_kinematic(ball, diagonal * 1.51f, identity);
    EXPECT_TRUE(run(w, 3).enters.empty());
    w.move_kinematic(ball, diagonal * 1.49f, identity);
    w.step(dt);
    EXPECT_EQ(enters(w), (Pairs{{1, 2}}));
}

// Builds its own world and leaves the fixture's alone. The zone is 1 high, so the ball of radius
// 0.25 enters when its centre drops under 0.75 and leaves under -0.75. The 90 steps must be enough
// for that fall of 3.75 units from y = 3, and the trigger must not hold the ball up.
TEST_F(TriggerScene, FallingBodyPassesThroughOnce) {
    PhysicsWorld w;
    add(w, body(BodyKind::static_body, {0, 0, 0}), box(1, {4, 1, 4}, true));
    add(w, body(BodyKind::dynamic, {0, 3, 0}), sphere(2, 0.25f));
    const Counts c = run(w, 90);
    EXPECT_EQ(c.enters, (Pairs{{1, 2}}));
    EXPECT_EQ(c.exits, (Pairs{{1, 2}}));
}

TEST_F(TriggerScene, SwitchingEitherColliderOffExitsOnceAndBackOnEntersAgain) {
    // Tries the trigger first and then the solid ball, since either side going off has to end the
    // overlap.
    for (ColliderId off : {ColliderId{1}, ColliderId{2}}) {
        SCOPED_TRACE(off);
        world.move_kinematic(ball, {0, 0, 0}, identity);
        world.step(dt);
        ASSERT_EQ(enters(world), (Pairs{{1, 2}}));

        world.set_collider_enabled(off, false);
        world.step(dt);
        // The exit comes with the step after the switch, and the steps that follow must not repeat
        // it.
        EXPECT_EQ(exits(world), (Pairs{{1, 2}}));
        const Counts while_off = run(world, 5);
        EXPECT_TRUE(while_off.enters.empty());
        EXPECT_TRUE(while_off.exits.empty());

        world.set_collider_enabled(off, true);
        world.step(dt);
        EXPECT_EQ(enters(world), (Pairs{{1, 2}}));

        // The ball leaves the zone again so that the next round starts without an overlap and its
        // first assertion sees a new entry.
        world.move_kinematic(ball, {5, 0, 0}, identity);
        world.step(dt);
        ASSERT_EQ(exits(world), (Pairs{{1, 2}}));
    }
}

TEST_F(TriggerScene, DestroyingExitsOnce) {
    world.move_kinematic(ball, {0, 0, 0}, identity);
    world.step(dt);
    ASSERT_EQ(enters(world).size(), 1u);
    world.remove_collider(2);
    world.step(dt);
    EXPECT_EQ(exits(world), (Pairs{{1, 2}}));
    EXPECT_TRUE(run(world, 3).exits.empty());

    // The body outlived its collider, so it can carry a new one. The fresh id 3 must enter as a
    // pair of its own.
    world.add_collider(ball, sphere(3, 0.5f));
    world.step(dt);
    EXPECT_EQ(enters(world), (Pairs{{1, 3}}));
    world.destroy_body(zone);
    // Destroying a body removes its colliders at once, yet the exit of the pair is still reported
    // by the next step.
    EXPECT_FALSE(world.has_collider(1));
    world.step(dt);
    EXPECT_EQ(exits(world), (Pairs{{1, 3}}));
    EXPECT_TRUE(run(world, 3).exits.empty());
}

TEST_F(TriggerScene, TakenExitsAreLeftOutOfTheNextStep) {
    world.move_kinematic(ball, {0, 0, 0}, identity);
    world.step(dt);
    ASSERT_EQ(enters(world).size(), 1u);
    world.set_collider_enabled(2, false);
    Pairs taken;
    // Between steps a caller can collect the exits that a change has caused. Collider 2 was
    // switched off, and asking by the trigger's id 1 finds the pair as well.
    world.take_pending_exits(1, taken);  // by the other side's id works too
    EXPECT_EQ(taken, (Pairs{{1, 2}}));
    world.step(dt);
    EXPECT_TRUE(exits(world).empty());
    world.take_pending_exits(2, taken);
    // The second call has nothing left to add, and it leaves the pair already in the vector alone.
    EXPECT_EQ(taken.size(), 1u);
}

TEST_F(TriggerScene, MovingAColliderWithinItsBodyTakesEffectAtOnce) {
    // The body stays at x = 5, and the local offset of -5 brings the collider back to the origin.
    world.set_collider_local_pose(2, {-5, 0, 0}, identity);
    std::vector<Hit> hits;
    // The trigger zone covers this spot too; the false in the filter leaves it out, so the ball is
    // the only hit.
    world.overlap_sphere({0, 0, 0}, 0.1f, hits, {all_layers, false});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, 2u);
    world.step(dt);
    EXPECT_EQ(enters(world), (Pairs{{1, 2}}));
    world.set_collider_local_pose(2, {0, 0, 0}, identity);
    world.step(dt);
    EXPECT_EQ(exits(world), (Pairs{{1, 2}}));

    // A trigger part of a moving body follows it the same way.
    world.set_collider_trigger(2, true);
    world.set_collider_local_pose(2, {-5, 3, 0}, identity);
    const auto hit = world.raycast({0, 5, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, 2u);
    // The collider is now at (0, 3, 0) with its top at y = 3.5, so a ray from y = 5 meets it after
    // 1.5, before it gets to the zone.
    EXPECT_NEAR(hit->distance, 1.5f, 1e-4f);
}

TEST_F(TriggerScene, TwoCollidersEnteringInOneStepAreTwoEntries) {
    const BodyId other = add(world, body(BodyKind::kinematic, {-5, 0, 0}), sphere(7, 0.5f));
    world.move_kinematic(ball, {0.4f, 0, 0}, identity);
    world.move_kinematic(other, {-0.4f, 0, 0}, identity);
    world.step(dt);
    // The comparison fixes the order as well: the two entries must come with the lower collider id
    // first.
    EXPECT_EQ(enters(world), (Pairs{{1, 2}, {1, 7}}));
}

TEST_F(TriggerScene, ReportsWhichColliderOfTheBodyEntered) {
    // The ball's body also carries a second collider far off to one side.
    ColliderDesc far = sphere(9, 0.5f);
    far.local_position = {0, 0, 20};
    world.add_collider(ball, far);
    world.move_kinematic(ball, {0, 0, -20}, identity);  // puts the far collider inside the zone
    world.step(dt);
    // Collider 2 sits at z = -20 with the body, and only collider 9, at -20 + 20 = 0, reaches the
    // zone. The pair must name that collider and not the body's first one.
    EXPECT_EQ(enters(world), (Pairs{{1, 9}}));
}

TEST(TriggerKinds, StaticMeetsNothingStaticButKinematicTriggersSeeStatics) {
    PhysicsWorld w;
    add(w, body(BodyKind::static_body, {0, 0, 0}), box(1, {2, 2, 2}, true));
    add(w, body(BodyKind::static_body, {0.5f, 0, 0}), sphere(2, 0.5f));
    w.step(dt);
    EXPECT_TRUE(enters(w).empty());

    add(w, body(BodyKind::kinematic, {0, 0.2f, 0}), sphere(3, 0.5f, true));
    w.step(dt);
    // The kinematic trigger overlaps the static trigger and the static ball.
    EXPECT_EQ(enters(w), (Pairs{{1, 3}, {3, 2}}));
}

TEST(TriggerKinds, CollidersOfOneBodyNeverMeet) {
    PhysicsWorld w;
    const BodyId b = add(w, body(BodyKind::kinematic, {0, 0, 0}), box(1, {2, 2, 2}, true));
    w.add_collider(b, sphere(2, 0.5f));
    w.add_collider(b, sphere(3, 0.5f, true));
    // All three colliders overlap at the origin and two are triggers, so only their shared body
    // keeps the lists empty.
    w.step(dt);
    EXPECT_TRUE(enters(w).empty());
}

TEST(TriggerKinds, SolidKinematicBodiesDoNotTouchButTriggersStillEnter) {
    PhysicsWorld w;
    add(w, body(BodyKind::kinematic, {0, 0, 0}), sphere(1, 0.5f));
    add(w, body(BodyKind::kinematic, {0.5f, 0, 0}), sphere(2, 0.5f));
    w.step(dt);
    // The spheres are 0.5 apart with radii adding up to 1, so they do overlap; no contact begins
    // because neither body is dynamic.
    EXPECT_TRUE(w.contact_begins().empty());
    add(w, body(BodyKind::kinematic, {0.2f, 0, 0}), sphere(3, 0.1f, true));
    w.step(dt);
    EXPECT_EQ(enters(w), (Pairs{{3, 1}, {3, 2}}));
}

TEST(TriggerShape, RadiusChangeTakesEffectAtOnce) {
    PhysicsWorld w;
    add(w, body(BodyKind::static_body, {3, 0, 0}), box(1, {1, 1, 1}));
    const BodyId sensor = add(w, body(BodyKind::kinematic, {0, 0, 0}), sphere(2, 0.5f, true));
    std::vector<Hit> hits;
    w.step(dt);
    EXPECT_TRUE(enters(w).empty());

    // This is a copy of the collider's shape. Changing it has no effect on the world until it goes
    // back through set_collider_shape.
    Shape grown = w.collider(2)->shape;
    grown.radius = 3.0f;
    w.set_collider_shape(2, grown);
    EXPECT_EQ(w.collider(2)->shape.radius, 3.0f);
    // Queries see the new size before any step.
    w.overlap_sphere({-2.6f, 0, 0}, 0.1f, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, 2u);
    w.step(dt);
    // The box starts at x = 2.5, which a radius of 3 reaches and the earlier 0.5 did not. The
    // later radius of 1 falls short again and ends the overlap.
    EXPECT_EQ(enters(w), (Pairs{{2, 1}}));

    grown.radius = 1.0f;
    w.set_collider_shape(2, grown);
    w.step(dt);
    EXPECT_EQ(exits(w), (Pairs{{2, 1}}));
    EXPECT_TRUE(w.alive(sensor));
}

TEST(TriggerShape, CapsuleAxisChangeTakesEffectAtOnce) {
    PhysicsWorld w;
    // Upright capsule, 4 tall; a static box sits beside its lying-down extent along z.
    const BodyId pill = add(w, body(BodyKind::kinematic, {0, 0, 0}), capsule(1, 0.5f, 4.0f, 1, true));
    // The box spans z from 1.55 to 2.05. The upright capsule reaches only 0.5 along z, but lying
    // down it reaches 2.
    add(w, body(BodyKind::static_body, {0, 0, 1.8f}), box(2, {0.5f, 0.5f, 0.5f}));
    w.step(dt);
    EXPECT_TRUE(enters(w).empty());
    auto top = w.raycast({0, 10, 0}, {0, -1, 0}, 20);
    ASSERT_TRUE(top);
    EXPECT_NEAR(top->point.y, 2.0f, 1e-4f);

    Shape lying = w.collider(1)->shape;
    lying.axis = 2;
    w.set_collider_shape(1, lying);
    // Cast again before any step: the top has to drop from half the height, 2, to the radius, 0.5.
    top = w.raycast({0, 10, 0}, {0, -1, 0}, 20);
    ASSERT_TRUE(top);
    EXPECT_NEAR(top->point.y, 0.5f, 1e-4f);
    w.step(dt);
    EXPECT_EQ(enters(w), (Pairs{{1, 2}}));
    EXPECT_TRUE(w.alive(pill));
}

TEST(TriggerShape, SwitchingToSolidEndsTheOverlap) {
    PhysicsWorld w;
    add(w, body(BodyKind::static_body, {0, 0, 0}), box(1, {2, 2, 2}, true));
    add(w, body(BodyKind::kinematic, {0, 0, 0}), sphere(2, 0.5f));
    w.step(dt);
    ASSERT_EQ(enters(w).size(), 1u);
    w.set_collider_trigger(1, false);
    w.step(dt);
    // The exit still names the pair as it was entered, although collider 1 is no longer a trigger
    // by now.
    EXPECT_EQ(exits(w), (Pairs{{1, 2}}));
    EXPECT_TRUE(enters(w).empty());  // two solid non-dynamic bodies do not meet
}

}  // namespace
}  // namespace engine::physics
