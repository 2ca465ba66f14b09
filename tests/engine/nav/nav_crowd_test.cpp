/*
 * Runs a navigation crowd over small meshes and checks that agents reach, stop short of or give up
 * their destinations, and that the reported distances match the mesh's own paths. A test builds a
 * crowd on a mesh, adds agents, gives them destinations and calls update repeatedly; some calls,
 * such as stop, warp and set_speed, are checked before the next update because they act at once.
 * Later tests cover disabling, replacing the mesh, growing past capacity, reused slots and
 * repeatable results. The last one builds a larger grid of streets, so that many long paths are
 * still being planned while distances are read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "nav_test_scenes.hpp"
#include "tests/support/case_name.hpp"

using namespace engine;
using nav_test::block_mesh;
using nav_test::open_floor_mesh;

namespace {

constexpr float dt = 1.0f / 30.0f;

void run(NavCrowd& crowd, float seconds, const std::function<void()>& each = {}) {
    const int steps = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < steps; ++i) {
        crowd.update(dt);
        if (each) each();
    }
}

// Height is left out because an agent stands on the mesh surface, which may lie slightly off the
// floor's y.
float flat_distance(glm::vec3 a, glm::vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

}  // namespace

TEST(NavCrowd, WalksRoundAnObstacleToATargetBehindIt) {
    NavCrowd crowd(block_mesh());
    const NavAgentId agent = crowd.add_agent({10.0f, 0.0f, 3.0f});
    ASSERT_TRUE(crowd.on_mesh(agent));
    const glm::vec3 target{10.0f, 0.0f, 17.0f};
    ASSERT_TRUE(crowd.set_destination(agent, target));

    // Asked of the mesh directly, as a reference independent of the crowd.
    const float path = *block_mesh()->path_length(crowd.position(agent), target);
    // Measured before the crowd has planned anything: the path to be walked, not the straight line.
    EXPECT_NEAR(crowd.remaining_distance(agent), path, 0.05f);
    // The straight line from z 3 to z 17 is 14, so anything above 14.5 must include the way round
    // the block.
    EXPECT_GT(crowd.remaining_distance(agent), 14.5f);

    float last = crowd.remaining_distance(agent);
    int rises = 0;
    run(crowd, 12.0f, [&] {
        EXPECT_FALSE(nav_test::inside_block(crowd.position(agent)))
            << crowd.position(agent).x << " " << crowd.position(agent).z;
        const float now = crowd.remaining_distance(agent);
        // Small wobbles of up to 0.05 in one step are allowed; a larger rise would mean the agent
        // moved away from its target or the measure jumped.
        if (now > last + 0.05f) ++rises;
        last = now;
    });
    EXPECT_EQ(rises, 0);
    EXPECT_LT(crowd.remaining_distance(agent), 0.1f);
    EXPECT_LT(flat_distance(crowd.position(agent), target), 0.1f);
    EXPECT_LT(glm::length(crowd.velocity(agent)), 0.05f);
    // Arriving does not clear the path; only the distance and velocity go to zero.
    EXPECT_TRUE(crowd.has_path(agent));
}

TEST(NavCrowd, RemainingDistanceIsZeroWithoutAPath) {
    NavCrowd crowd(open_floor_mesh());
    const NavAgentId agent = crowd.add_agent({5, 0, 5});
    EXPECT_FALSE(crowd.has_path(agent));
    EXPECT_EQ(crowd.remaining_distance(agent), 0.0f);
    EXPECT_FALSE(crowd.destination(agent));
    crowd.set_destination(agent, {15, 0, 5});
    run(crowd, 0.5f);
    EXPECT_GT(crowd.remaining_distance(agent), 5.0f);
    // Clears both path and velocity within the call, before any update; the later run checks that
    // nothing resumes.
    crowd.stop(agent);
    EXPECT_EQ(crowd.remaining_distance(agent), 0.0f);
    EXPECT_EQ(glm::length(crowd.velocity(agent)), 0.0f);
    const glm::vec3 halted = crowd.position(agent);
    run(crowd, 1.0f);
    EXPECT_LT(flat_distance(crowd.position(agent), halted), 0.01f);
}

struct StopCase {
    float stopping_distance;
    float speed;
};

class NavCrowdStopping : public testing::TestWithParam<StopCase> {};

TEST_P(NavCrowdStopping, HaltsAtTheStoppingDistance) {
    const StopCase c = GetParam();
    NavCrowd crowd(open_floor_mesh());
    NavAgentParams params;
    params.stopping_distance = c.stopping_distance;
    params.speed = c.speed;
    const NavAgentId agent = crowd.add_agent({2, 0, 10}, params);
    const glm::vec3 target{18, 0, 10};
    crowd.set_destination(agent, target);
    // Time to walk the whole 16 units at full speed plus 3 s for speeding up and braking: about
    // 7.6 s at 3.5 and 5 s at 8.
    run(crowd, 16.0f / c.speed + 3.0f);
    const float left = crowd.remaining_distance(agent);
    EXPECT_LE(left, c.stopping_distance + 0.05f);
    // Guards against overshooting: with a stopping distance of 4, what is left must lie between
    // 3.5 and 4.05.
    EXPECT_GE(left, c.stopping_distance - 0.5f);
    // On the open floor the path is a straight line, so the two measures have to agree.
    EXPECT_NEAR(flat_distance(crowd.position(agent), target), left, 0.05f);
    EXPECT_LT(glm::length(crowd.velocity(agent)), 0.05f);
    EXPECT_TRUE(crowd.has_path(agent));  // stopped short, the path is kept
}

// The last case repeats the distance 1.5 at more than twice the speed, which needs a longer
// braking way.
INSTANTIATE_TEST_SUITE_P(Distances, NavCrowdStopping,
                         testing::Values(StopCase{0.0f, 3.5f}, StopCase{1.5f, 3.5f}, StopCase{4.0f, 3.5f},
                                         StopCase{1.5f, 8.0f}),
                         [](const auto& info) {
                             // Multiplied by ten so that fractions survive the cast to int: 1.5
                             // and 3.5 become "stop 15 speed 35".
                             return hc_test::case_name(
                                 "stop " + std::to_string(int(info.param.stopping_distance * 10)) +
                                     " speed " + std::to_string(int(info.param.speed * 10)),
                                 info.index);
                         });

TEST(NavCrowd, StoppingDistanceAppliesToAMovedDestination) {
    NavCrowd crowd(open_floor_mesh());
    NavAgentParams params;
    params.stopping_distance = 3.0f;
    const NavAgentId agent = crowd.add_agent({2, 0, 10}, params);
    crowd.set_destination(agent, {4, 0, 10});  // already within the distance: no step taken
    run(crowd, 1.0f);
    EXPECT_LT(flat_distance(crowd.position(agent), {2, 0, 10}), 0.05f);
    crowd.set_destination(agent, {12, 0, 10});
    run(crowd, 5.0f);
    // Three short of the destination at 12, so the halt set off by the first destination does not
    // carry over.
    EXPECT_NEAR(crowd.position(agent).x, 9.0f, 0.3f);
}

TEST(NavCrowd, SpeedChangesTakeEffectAtOnce) {
    NavCrowd crowd(open_floor_mesh());
    NavAgentParams params;
    params.speed = 4.0f;
    // High enough to reach full speed within two updates, so that the speed limit and not the
    // acceleration is what the checks see.
    params.acceleration = 100.0f;
    const NavAgentId agent = crowd.add_agent({1, 0, 10}, params);
    crowd.set_destination(agent, {19, 0, 10});
    run(crowd, 1.0f);
    EXPECT_NEAR(glm::length(crowd.velocity(agent)), 4.0f, 0.1f);

    crowd.set_speed(agent, 1.0f);
    EXPECT_LE(glm::length(crowd.velocity(agent)), 1.0f + 1e-4f);  // capped in the same call
    glm::vec3 before = crowd.position(agent);
    crowd.update(dt);
    EXPECT_LE(flat_distance(crowd.position(agent), before), 1.0f * dt + 1e-3f);
    // The lower bound makes sure that the lower speed slows the agent rather than stopping it.
    EXPECT_GT(flat_distance(crowd.position(agent), before), 0.5f * dt);

    crowd.set_speed(agent, 0.0f);
    before = crowd.position(agent);
    run(crowd, 0.5f);
    EXPECT_LT(flat_distance(crowd.position(agent), before), 1e-3f);
    EXPECT_GT(crowd.remaining_distance(agent), 5.0f);  // standing still keeps the path

    // No new destination is given: raising the speed is enough to carry on along the kept path.
    crowd.set_speed(agent, 6.0f);
    run(crowd, 0.5f);
    EXPECT_NEAR(glm::length(crowd.velocity(agent)), 6.0f, 0.1f);
    EXPECT_FLOAT_EQ(crowd.params(agent).speed, 6.0f);
}

TEST(NavCrowd, AccelerationLimitsHowFastSpeedIsGained) {
    NavCrowd crowd(open_floor_mesh());
    NavAgentParams params;
    params.speed = 5.0f;
    params.acceleration = 2.0f;
    const NavAgentId agent = crowd.add_agent({1, 0, 10}, params);
    crowd.set_destination(agent, {19, 0, 10});
    run(crowd, 1.0f);
    // One second at 2 per second squared gives a speed of 2, well under the limit of 5.
    EXPECT_LE(glm::length(crowd.velocity(agent)), 2.0f + 0.05f);
    EXPECT_GT(glm::length(crowd.velocity(agent)), 1.5f);
    // A single update now allows a gain of 200 / 30, about 6.7, which covers the missing 3 in one
    // step.
    crowd.set_acceleration(agent, 200.0f);
    crowd.update(dt);
    EXPECT_NEAR(glm::length(crowd.velocity(agent)), 5.0f, 0.1f);
}

TEST(NavCrowd, FacingTurnsTowardTheVelocityAtTheAngularSpeed) {
    NavCrowd crowd(open_floor_mesh());
    NavAgentParams params;
    params.angular_speed = 90.0f;
    params.acceleration = 100.0f;
    const NavAgentId agent = crowd.add_agent({2, 0, 10}, params);
    EXPECT_FLOAT_EQ(crowd.facing_degrees(agent), 0.0f);
    crowd.set_destination(agent, {18, 0, 10});  // along +x: heading 90
    crowd.update(dt);
    // One update of 1/30 s at 90 degrees a second turns 3 degrees, although the agent already
    // wants to go along +x.
    EXPECT_NEAR(crowd.facing_degrees(agent), 90.0f * dt, 1e-3f);
    run(crowd, 0.5f);
    EXPECT_NEAR(crowd.facing_degrees(agent), 90.0f * 0.5f + 90.0f * dt, 0.5f);
    // Unlimited turning would pass 130 degrees by now; the facing stops at the heading instead.
    run(crowd, 1.0f);
    EXPECT_NEAR(crowd.facing_degrees(agent), 90.0f, 0.5f);
    EXPECT_NEAR(crowd.forward(agent).x, 1.0f, 1e-3f);

    // Heading 180 (toward -z) is a quarter turn on; it wraps rather than counting past 180.
    // Headings are read while the agent still walks: arriving, it drifts a little.
    const glm::vec3 at = crowd.position(agent);
    crowd.set_destination(agent, {at.x, 0, 2});
    run(crowd, 0.5f);
    // Half a second takes it 45 degrees on from 90.
    EXPECT_NEAR(crowd.facing_degrees(agent), 135.0f, 3.0f);
    run(crowd, 0.8f);
    // The absolute value is taken because 180 and -180 are the same heading and either may be
    // reported.
    EXPECT_NEAR(std::abs(crowd.facing_degrees(agent)), 180.0f, 2.0f);
    EXPECT_NEAR(crowd.forward(agent).z, -1.0f, 0.01f);
    const glm::vec3 turn = crowd.position(agent);
    // From 180 to -90 is another quarter turn in the same direction. At 90 degrees a second it
    // takes 1 s, so 1.2 s leaves a little room, and 8 units keep the agent walking meanwhile.
    crowd.set_destination(agent, {turn.x - 8.0f, 0, turn.z});  // then on to heading -90 (toward -x)
    run(crowd, 1.2f);
    // Steering wobbles a few degrees near the floor's rim; a heading that failed to wrap would be
    // off by a whole turn.
    EXPECT_NEAR(crowd.facing_degrees(agent), -90.0f, 6.0f);
}

TEST(NavCrowd, DisabledAgentKeepsNoPathAndDoesNotMove) {
    NavCrowd crowd(open_floor_mesh());
    const NavAgentId agent = crowd.add_agent({2, 0, 10});
    crowd.set_destination(agent, {18, 0, 10});
    run(crowd, 1.0f);
    crowd.set_enabled(agent, false);
    EXPECT_FALSE(crowd.enabled(agent));
    EXPECT_FALSE(crowd.has_path(agent));
    EXPECT_FALSE(crowd.on_mesh(agent));
    EXPECT_EQ(crowd.remaining_distance(agent), 0.0f);
    EXPECT_EQ(glm::length(crowd.velocity(agent)), 0.0f);
    const glm::vec3 frozen = crowd.position(agent);
    // Refused while disabled, and not remembered for later either, as the empty destination below
    // shows.
    EXPECT_FALSE(crowd.set_destination(agent, {2, 0, 2}));
    run(crowd, 1.0f);
    EXPECT_EQ(crowd.position(agent), frozen);

    EXPECT_FALSE(crowd.destination(agent));

    crowd.set_enabled(agent, true);
    EXPECT_TRUE(crowd.on_mesh(agent));
    EXPECT_FALSE(crowd.has_path(agent));  // the old destination is not resumed,
    crowd.set_mesh(open_floor_mesh());    // not even when the agents are seated again
    EXPECT_FALSE(crowd.has_path(agent));
    run(crowd, 1.0f);
    EXPECT_LT(flat_distance(crowd.position(agent), frozen), 0.01f);
    // Only a fresh destination gets the agent going again.
    EXPECT_TRUE(crowd.set_destination(agent, {18, 0, 10}));
}

TEST(NavCrowd, WarpMovesAtOnceAndKeepsTheDestination) {
    NavCrowd crowd(block_mesh());
    const NavAgentId agent = crowd.add_agent({3, 0, 3});
    const glm::vec3 target{17, 0, 17};
    crowd.set_destination(agent, target);
    run(crowd, 1.0f);

    // The point is half a unit above the floor, so the agent has to be set down onto the mesh.
    ASSERT_TRUE(crowd.warp(agent, {17, 0.5f, 3}));
    EXPECT_NEAR(crowd.position(agent).x, 17.0f, 1e-3f);
    EXPECT_NEAR(crowd.position(agent).y, 0.0f, 0.15f);  // placed on the mesh
    EXPECT_EQ(glm::length(crowd.velocity(agent)), 0.0f);
    // The distance is already measured from the new place, before any update: straight along x 17
    // from z 3 to z 17, clear of the block.
    EXPECT_NEAR(crowd.remaining_distance(agent), 14.0f, 0.2f);
    run(crowd, 8.0f);
    EXPECT_LT(flat_distance(crowd.position(agent), target), 0.1f);

    // Off the mesh the warp reports failure but still moves the agent to the exact point. It then
    // counts as off the mesh and refuses destinations until a later warp puts it back.
    EXPECT_FALSE(crowd.warp(agent, {60, 0, 60}));
    EXPECT_FALSE(crowd.on_mesh(agent));
    EXPECT_EQ(crowd.position(agent), glm::vec3(60, 0, 60));
    EXPECT_FALSE(crowd.set_destination(agent, target));
    EXPECT_TRUE(crowd.warp(agent, {5, 0, 5}));
    EXPECT_TRUE(crowd.on_mesh(agent));
}

TEST(NavCrowd, WarpOfADisabledAgentPlacesItWhenEnabled) {
    NavCrowd crowd(open_floor_mesh());
    const NavAgentId agent = crowd.add_agent({2, 0, 2});
    crowd.set_enabled(agent, false);
    // Succeeds for a disabled agent, yet it is not on the mesh until it is enabled; the new place
    // is kept until then.
    EXPECT_TRUE(crowd.warp(agent, {12, 0, 12}));
    EXPECT_FALSE(crowd.on_mesh(agent));
    crowd.set_enabled(agent, true);
    EXPECT_TRUE(crowd.on_mesh(agent));
    EXPECT_LT(flat_distance(crowd.position(agent), {12, 0, 12}), 1e-3f);
}

TEST(NavCrowd, CrossingAgentsKeepApart) {
    NavCrowd crowd(open_floor_mesh());
    const NavAgentId a = crowd.add_agent({3, 0, 10});
    const NavAgentId b = crowd.add_agent({17, 0, 10});
    crowd.set_destination(a, {17, 0, 10});
    crowd.set_destination(b, {3, 0, 10});
    float closest = 1e9f;
    // The two walk head-on along the same line, so without avoidance the smallest distance would
    // come close to zero. It is sampled after every update, as the end positions alone would not
    // show a collision.
    run(crowd, 10.0f,
        [&] { closest = std::min(closest, flat_distance(crowd.position(a), crowd.position(b))); });
    EXPECT_GE(closest, 0.9f);  // two half-metre radii, with a little give
    EXPECT_LT(flat_distance(crowd.position(a), {17, 0, 10}), 0.3f);
    EXPECT_LT(flat_distance(crowd.position(b), {3, 0, 10}), 0.3f);
}

TEST(NavCrowd, FollowsAMovingTarget) {
    NavCrowd crowd(block_mesh());
    const NavAgentId agent = crowd.add_agent({3, 0, 10});
    glm::vec3 target{3, 0, 16};
    int frame = 0;
    crowd.set_destination(agent, target);
    run(crowd, 8.0f, [&] {
        // The target creeps along the far side of the block, a little each frame.
        if (++frame < 150) target.x += 0.08f;
        // Set every frame, even when unchanged, as a pursuer would do; repeating it must not hold
        // the agent back.
        crowd.set_destination(agent, target);
        EXPECT_FALSE(nav_test::inside_block(crowd.position(agent)));
    });
    ASSERT_TRUE(crowd.destination(agent));
    EXPECT_LT(flat_distance(*crowd.destination(agent), target), 1e-3f);
    EXPECT_LT(crowd.remaining_distance(agent), 0.2f);

    // After a slide the remaining distance still follows the mesh path.
    target = {17, 0, 4};
    for (int i = 0; i < 20; ++i) {
        target.z += 0.05f;
        crowd.set_destination(agent, target);
        crowd.update(dt);
    }
    // Planned afresh on the mesh from where the agent is now, as a check on a distance that was
    // carried through many small moves.
    const float expected = *block_mesh()->path_length(crowd.position(agent), target);
    EXPECT_NEAR(crowd.remaining_distance(agent), expected, 0.3f);
}

TEST(NavCrowd, UnreachableDestinationLeadsToTheClosestPoint) {
    NavGeometry g;
    // Two floors with a gap of 5 between them, so no path leads from one to the other.
    g.add_floor(0, 0, 10, 10);
    g.add_floor(15, 0, 25, 10);
    auto mesh = std::make_shared<const NavMesh>(NavMeshBuilder().build(g));
    NavCrowd crowd(mesh);
    const NavAgentId agent = crowd.add_agent({2, 0, 5});
    ASSERT_TRUE(crowd.set_destination(agent, {20, 0, 5}));
    // Accepted all the same: the distance counts to the nearest reachable point, near x 9.5, and
    // not to x 20. From x 2 that is 7.5.
    EXPECT_NEAR(crowd.remaining_distance(agent), 7.5f, 0.4f);
    run(crowd, 5.0f);
    // The rim is eroded by the agent radius (rounded up to whole cells) less any outline simplification.
    EXPECT_GT(crowd.position(agent).x, 8.9f);
    EXPECT_LT(crowd.position(agent).x, 9.5f);
    EXPECT_LT(crowd.remaining_distance(agent), 0.2f);
}

TEST(NavCrowd, TheSameRunGivesTheSamePositions) {
    // Builds its own crowd at each call, so nothing carries over between the two runs. Speeds from
    // 2 to 4.1, three stopping distances and paths that cross between the two sides make the
    // agents influence each other.
    auto simulate = [] {
        NavCrowd crowd(block_mesh());
        std::vector<NavAgentId> ids;
        for (int i = 0; i < 8; ++i) {
            NavAgentParams p;
            p.speed = 2.0f + 0.3f * i;
            p.stopping_distance = 0.2f * (i % 3);
            ids.push_back(crowd.add_agent({2.0f + 2.0f * i, 0, i % 2 ? 2.0f : 18.0f}, p));
            crowd.set_destination(ids.back(), {18.0f - 2.0f * i, 0, i % 2 ? 18.0f : 2.0f});
        }
        std::vector<glm::vec3> out;
        for (int step = 0; step < 1000; ++step) {
            // A change of destination in mid-run has to be repeatable too.
            if (step == 400) crowd.set_destination(ids[3], {3, 0, 10});
            crowd.update(1.0f / 60.0f);
        }
        for (NavAgentId id : ids) out.push_back(crowd.position(id));
        return out;
    };
    const auto first = simulate();
    const auto second = simulate();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Compared exactly, without a tolerance: the smallest difference in the order or kind of
        // calculation would count.
        EXPECT_EQ(first[i].x, second[i].x) << i;
        EXPECT_EQ(first[i].y, second[i].y) << i;
        EXPECT_EQ(first[i].z, second[i].z) << i;
    }
}

TEST(NavCrowd, NewMeshKeepsAgentsAndTheirDestinations) {
    NavGeometry first = nav_test::floor_geometry();
    NavGeometry added;
    added.add_floor(20, 0, 40, 20);  // an additive scene's street joining the first floor
    NavGeometry both = first;
    both.append(added);
    auto small = std::make_shared<const NavMesh>(NavMeshBuilder().build(first));
    auto large = std::make_shared<const NavMesh>(NavMeshBuilder().build(both));

    NavCrowd crowd(small);
    const NavAgentId walker = crowd.add_agent({2, 0, 10});
    // Added where the first mesh has no floor: the agent gets an id and keeps its exact position,
    // but it is not on the mesh.
    const NavAgentId waiting = crowd.add_agent({30, 0, 10});
    EXPECT_FALSE(crowd.on_mesh(waiting));
    EXPECT_EQ(crowd.position(waiting), glm::vec3(30, 0, 10));
    EXPECT_FALSE(crowd.set_destination(walker, {35, 0, 10}));  // no mesh there yet
    crowd.set_destination(walker, {15, 0, 10});
    run(crowd, 1.0f);
    const glm::vec3 before = crowd.position(walker);

    // Seats every agent again: the walker keeps its place and destination, and the waiting agent
    // joins the mesh without a warp.
    crowd.set_mesh(large);
    EXPECT_LT(flat_distance(crowd.position(walker), before), 0.05f);
    EXPECT_TRUE(crowd.has_path(walker));
    EXPECT_NEAR(*crowd.destination(walker) == glm::vec3(0) ? 0.0f : crowd.destination(walker)->x, 15.0f,
                1e-3f);
    EXPECT_TRUE(crowd.on_mesh(waiting));
    EXPECT_LT(flat_distance(crowd.position(waiting), {30, 0, 10}), 1e-3f);

    EXPECT_TRUE(crowd.set_destination(walker, {35, 0, 10}));
    run(crowd, 14.0f);
    EXPECT_LT(flat_distance(crowd.position(walker), {35, 0, 10}), 0.3f);
}

TEST(NavCrowd, GrowsPastItsCapacityKeepingEveryAgent) {
    NavCrowdSettings settings;
    // Seven agents are added to room for two, so the crowd has to grow while ids are already in
    // use.
    settings.capacity = 2;
    NavCrowd crowd(open_floor_mesh(), settings);
    std::vector<NavAgentId> ids;
    for (int i = 0; i < 7; ++i) ids.push_back(crowd.add_agent({2.0f + 2.0f * i, 0, 3}));
    // Uses the first id, handed out before the crowd grew, to show that it still reaches the same
    // agent.
    crowd.set_destination(ids[0], {2, 0, 17});
    EXPECT_EQ(crowd.agent_count(), 7u);
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(crowd.on_mesh(ids[i])) << i;
        EXPECT_LT(flat_distance(crowd.position(ids[i]), {2.0f + 2.0f * i, 0, 3}), 1e-3f) << i;
    }
    run(crowd, 6.0f);
    EXPECT_LT(flat_distance(crowd.position(ids[0]), {2, 0, 17}), 0.2f);
}

TEST(NavCrowd, RemovedAgentsAreForgotten) {
    NavCrowd crowd(open_floor_mesh());
    const NavAgentId gone = crowd.add_agent({5, 0, 5});
    crowd.set_destination(gone, {15, 0, 15});
    crowd.remove_agent(gone);
    EXPECT_FALSE(crowd.contains(gone));
    EXPECT_EQ(crowd.agent_count(), 0u);
    // Calls with a removed id do nothing and return false or zero.
    EXPECT_FALSE(crowd.set_destination(gone, {10, 0, 10}));
    EXPECT_EQ(crowd.remaining_distance(gone), 0.0f);
    crowd.remove_agent(gone);  // twice is harmless

    const NavAgentId next = crowd.add_agent({8, 0, 8});
    EXPECT_EQ(next.index, gone.index);  // the slot is reused under a new generation
    EXPECT_NE(next, gone);
    EXPECT_FALSE(crowd.contains(gone));
    crowd.set_speed(gone, 0.0f);  // a stale id cannot reach the new agent
    // Still the default speed, so setting the old id's speed to zero did not touch the agent now
    // in that slot.
    EXPECT_FLOAT_EQ(crowd.params(next).speed, NavAgentParams{}.speed);
    EXPECT_FALSE(crowd.contains(NavAgentId{}));
}

TEST(NavCrowd, ZeroTimeStepMovesNothing) {
    NavCrowd crowd(open_floor_mesh());
    const NavAgentId agent = crowd.add_agent({2, 0, 10});
    crowd.set_destination(agent, {18, 0, 10});
    // Gets the agent moving first, so that the zero steps are taken with a velocity that could
    // carry it on.
    run(crowd, 0.5f);
    const glm::vec3 at = crowd.position(agent);
    for (int i = 0; i < 30; ++i) crowd.update(0.0f);
    EXPECT_EQ(crowd.position(agent), at);
}

namespace {

// Streets between square blocks: long paths whose planning the crowd spreads over several frames
// when many agents ask at once. `closed` blocks the street crossing at that block corner too.
NavGeometry grid_city(int blocks, bool closed_middle = false) {
    // A block is centred 13 into its 20-unit cell and spans 6 to 20, which leaves a street 6 wide
    // from 0 to 6 with its middle at 3.
    constexpr float pitch = 20.0f, side = 14.0f;
    NavGeometry g;
    g.add_floor(0, 0, blocks * pitch, blocks * pitch);
    for (int x = 0; x < blocks; ++x)
        for (int z = 0; z < blocks; ++z)
            g.add_obstacle({{x * pitch + pitch * 0.5f + 3.0f, 5.0f, z * pitch + pitch * 0.5f + 3.0f},
                            {side * 0.5f, 5.0f, side * 0.5f},
                            0.0f});
    if (closed_middle) {
        // The integer division picks a whole street: with 6 blocks it is 3 * 20 + 3 = 63. The box
        // spans 59 to 67 and so fills the crossing from 60 to 66 completely.
        const float c = blocks / 2 * pitch + 3.0f;
        g.add_obstacle({{c, 5.0f, c}, {4.0f, 5.0f, 4.0f}, 0.0f});
    }
    return g;
}

}  // namespace

TEST(NavCrowd, RemainingDistanceFollowsThePathWhileTheCrowdIsStillPlanning) {
    constexpr int blocks = 6;
    auto city = nav_test::shared_mesh(grid_city(blocks));
    auto closed = nav_test::shared_mesh(grid_city(blocks, true));
    // With 6 blocks this is 103, the middle line of the street from 100 to 106.
    const float far = (blocks - 1) * 20.0f + 3.0f;  // the last street
    NavCrowdSettings settings;
    settings.capacity = 40;
    NavCrowd crowd(city, settings);
    // Forty agents on the streets of one corner, all sent to the far corner at once: the later ones
    // wait for their plans while the first walk.
    std::vector<NavAgentId> ids;
    std::vector<glm::vec3> targets;
    for (int i = 0; i < 40; ++i) {
        // Odd agents line up along the street at x 3 and even ones along the street at z 3, one
        // unit further out for each index.
        ids.push_back(crowd.add_agent(i % 2 ? glm::vec3(3.0f, 0, 2.0f + i) : glm::vec3(2.0f + i, 0, 3.0f)));
        targets.push_back(i % 2 ? glm::vec3(far, 0, far - 0.1f * i) : glm::vec3(far - 0.1f * i, 0, far));
        ASSERT_TRUE(crowd.set_destination(ids.back(), targets.back()));
    }
    const NavMesh* mesh = city.get();
    // Compares each agent's distance with a path planned afresh from where it stands to its
    // current destination. `mesh` is captured by reference, so pointing it at another mesh changes
    // what later checks measure on. The tolerance grows with the path: 200 units allow 20.5.
    auto check = [&](const char* when) {
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const auto path = mesh->path_length(crowd.position(ids[i]), *crowd.destination(ids[i]));
            ASSERT_TRUE(path) << when << " agent " << i;
            EXPECT_NEAR(crowd.remaining_distance(ids[i]), *path, 0.1f * *path + 0.5f)
                << when << " agent " << i;
        }
    };
    check("before planning");
    for (int step = 0; step < 6; ++step) {
        crowd.update(dt);
        check("while planning");
    }
    // Sent back the way they came while some still wait: the distance is to the new place.
    for (std::size_t i = 0; i < ids.size(); i += 2) crowd.set_destination(ids[i], {3.0f, 0, far});
    for (int step = 0; step < 4; ++step) {
        crowd.update(dt);
        check("after the new destination");
    }
    // The middle crossing closed: every distance is measured on the new streets.
    crowd.set_mesh(closed);
    // Has to follow the crowd's change of mesh, or the check would still measure through the
    // closed crossing.
    mesh = closed.get();
    for (int step = 0; step < 4; ++step) {
        crowd.update(dt);
        check("on the new mesh");
    }
}
