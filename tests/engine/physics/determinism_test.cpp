/*
 * Runs one busy scene twice from nothing and demands the same bits and the same events in the same
 * order. run_scene builds its own world on each call, so no state passes between runs, and its
 * inputs depend on the step number alone. Each step is appended to a Trace, which the test
 * compares as a whole.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "physics_test_util.hpp"

namespace engine::physics {
namespace {

using namespace test;

// Everything a run shows: poses and velocities each step, and every event.
struct Trace {
    // Ten floats per body and step: position, rotation, velocity. With 24 bodies that is 240 a
    // step.
    std::vector<float> state;
    // Flat records that start with a tag: 1 trigger enter, 2 trigger exit, 3 contact begin, the
    // last also holding its point count.
    std::vector<ColliderId> events;
};

// A pile of mixed bodies dropped into a walled pit, kicked and exploded along the way, with a kinematic
// sweeper and a trigger floor zone.
Trace run_scene(int steps) {
    PhysicsWorld w;
    add(w, body(BodyKind::static_body, {0, -0.5f, 0}), box(1, {12, 1, 12}));
    ColliderId id = 10;
    for (int side = 0; side < 4; ++side) {
        const glm::vec3 at =
            side < 2 ? glm::vec3(side == 0 ? -6.0f : 6.0f, 1, 0) : glm::vec3(0, 1, side == 2 ? -6.0f : 6.0f);
        const glm::vec3 size = side < 2 ? glm::vec3(1, 2, 12) : glm::vec3(12, 2, 1);
        add(w, body(BodyKind::static_body, at), box(id++, size));
    }
    add(w, body(BodyKind::static_body, {0, 0.5f, 0}), box(id++, {4, 1, 4}, true));
    const BodyId sweeper = add(w, body(BodyKind::kinematic, {-4, 0.5f, 0}), box(id++, {0.5f, 1, 6}));

    std::vector<BodyId> bodies;
    for (int i = 0; i < 24; ++i) {
        // Four rows of six; the z offset repeats every five, so the rows do not line up and the
        // pile topples unevenly.
        const glm::vec3 at{-3.0f + 0.9f * (i % 6), 1.5f + 1.1f * (i / 6), -1.5f + 0.37f * (i % 5)};
        ColliderDesc c = i % 3 == 0   ? box(id++, {0.6f, 0.4f, 0.8f})
                         : i % 3 == 1 ? sphere(id++, 0.3f)
                                      : capsule(id++, 0.2f, 0.9f, i % 2 * 2);
        BodyDesc d = body(BodyKind::dynamic, at, 0.5f + 0.25f * (i % 4));
        d.drag = 0.1f * (i % 3);
        bodies.push_back(add(w, d, c));
    }

    Trace t;
    for (int s = 0; s < steps; ++s) {
        if (s == 100) w.add_force(bodies[3], {0, 8, 2}, ForceMode::impulse);
        if (s == 200)
            for (BodyId b : bodies) w.add_explosion_force(b, 300.0f, {0, 0, 0}, 8.0f, 1.0f, ForceMode::force);
        // Body 5 is held kinematic for steps 400 to 599, so the switch is covered in both
        // directions.
        if (s == 400) w.set_kinematic(bodies[5], true);
        if (s == 600) w.set_kinematic(bodies[5], false);
        // Sweeps x from -4 towards 4 over 300 steps (step 150 is at 0), then returns to -4 in a
        // single step.
        w.move_kinematic(sweeper, {-4.0f + 8.0f * ((s % 300) / 300.0f), 0.5f, 0}, identity);
        w.step(dt);
        for (BodyId b : bodies) {
            const glm::vec3 p = w.position(b);
            const glm::quat q = w.rotation(b);
            const glm::vec3 v = w.velocity(b);
            t.state.insert(t.state.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z});
        }
        for (const auto& e : w.trigger_enters()) t.events.insert(t.events.end(), {1, e.trigger, e.other});
        for (const auto& e : w.trigger_exits()) t.events.insert(t.events.end(), {2, e.trigger, e.other});
        for (const auto& e : w.contact_begins())
            t.events.insert(t.events.end(), {3, e.a, e.b, e.point_count});
    }
    return t;
}

TEST(Determinism, ThousandStepsRunTwiceAreBitIdentical) {
    const Trace first = run_scene(1000);
    const Trace second = run_scene(1000);
    // Must hold before memcmp, which reads the first trace's length from both buffers. Comparing
    // bytes is stricter than comparing floats: 0 and -0 would differ.
    ASSERT_EQ(first.state.size(), second.state.size());
    EXPECT_EQ(std::memcmp(first.state.data(), second.state.data(), first.state.size() * sizeof(float)), 0);
    EXPECT_EQ(first.events, second.events);
    // The scene did something worth comparing.
    EXPECT_GT(first.events.size(), 100u);
}

}  // namespace
}  // namespace engine::physics
