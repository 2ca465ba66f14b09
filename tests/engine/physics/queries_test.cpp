/*
 * Tests raycasts and sphere overlaps on a bare PhysicsWorld, without scene or components. One
 * counter is fed by both Bullet's allocator and the on_allocation hook, and the allocation tests
 * read it just before and just after a query. The fixtures lay out colliders whose ids and
 * positions make the expected hits easy to work out by hand.
 */
#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <vector>

#include "physics_test_util.hpp"
#include "tests/support/counted_new.hpp"

// Counts heap allocations, Bullet's own included, so a test can show that a query makes none.
namespace {
// Setup code adds to this too, so tests compare two readings and never rely on the total.
std::atomic<long> allocations{0};
// Takes memory from malloc and not from new, so a Bullet block is not counted a second time
// through on_allocation.
void* counted_alloc(std::size_t n) {
    ++allocations;
    return std::malloc(n);
}
void counted_free(void* p) {
    std::free(p);
}
// Installed before main, so every Bullet block is freed by the allocator that made it.
const bool bullet_counted = (btAlignedAllocSetCustom(counted_alloc, counted_free), true);
}  // namespace
void test_support::on_allocation() {
    ++allocations;
}

namespace engine::physics {
namespace {

using namespace test;

// Along +x from the origin: a trigger ball at 5, a box on layer 3 at 10, a plain box at 15.
struct RayScene : testing::Test {
    PhysicsWorld world;
    // Each shape reaches 0.5 from its centre, so a ray from the origin meets them at 4.5, 9.5 and
    // 14.5. The dynamic box stays put because no test on this fixture steps the world.
    void SetUp() override {
        add(world, body(BodyKind::static_body, {5, 0, 0}), sphere(1, 0.5f, true));
        add(world, body(BodyKind::static_body, {10, 0, 0}), box(2, {1, 1, 1}, false, 3));
        add(world, body(BodyKind::dynamic, {15, 0, 0}), box(3, {1, 1, 1}));
    }
};

TEST_F(RayScene, NearestHitHonoursTriggerSwitchAndLayerMask) {
    struct Case {
        const char* name;
        QueryFilter filter;
        ColliderId expected;  // 0: no hit
        float distance;
    };
    // Masks hold one bit per layer. Clearing bit 3 hides the box at 10, and with triggers off as
    // well the ray runs on to the box at 14.5.
    const Case cases[] = {
        {"triggers_on", {all_layers, true}, 1, 4.5f},
        {"triggers_off", {all_layers, false}, 2, 9.5f},
        {"layer_3_masked_out", {all_layers & ~(1u << 3), false}, 3, 14.5f},
        {"only_layer_3", {1u << 3, true}, 2, 9.5f},
        {"nothing_in_mask", {1u << 7, true}, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The direction has length 2 on purpose: distances must still come back in world units,
        // not in multiples of the direction.
        const auto hit = world.raycast({0, 0, 0}, {2, 0, 0}, 100.0f, c.filter);
        if (c.expected == 0) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider, c.expected);
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        EXPECT_NEAR(hit->point.x, c.distance, 1e-4f);
        EXPECT_NEAR(hit->normal.x, -1.0f, 1e-5f);
        EXPECT_EQ(hit->body, world.collider_body(c.expected));
    }
}

TEST_F(RayScene, AllHitsNearestFirst) {
    std::vector<Hit> hits;
    world.raycast_all({0, 0, 0}, {1, 0, 0}, 100.0f, hits);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider, 1u);
    EXPECT_EQ(hits[1].collider, 2u);
    EXPECT_EQ(hits[2].collider, 3u);
    // The vector still holds three hits from the last call; a size of 2 shows that results replace
    // the old content and are not appended.
    world.raycast_all({0, 0, 0}, {1, 0, 0}, 100.0f, hits, {all_layers, false});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider, 2u);
    // A length of 12 ends before the last box at 14.5, leaving the ball and the first box.
    world.raycast_all({0, 0, 0}, {1, 0, 0}, 12.0f, hits);
    EXPECT_EQ(hits.size(), 2u);
    world.raycast_all({20, 0, 0}, {1, 0, 0}, 100.0f, hits);
    EXPECT_TRUE(hits.empty());
}

TEST_F(RayScene, RayFromInsideSkipsThatColliderAndZeroDirectionMeetsNothing) {
    // Starts at the centre of box 2, so the first hit is box 3.
    const auto hit = world.raycast({10, 0, 0}, {1, 0, 0}, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, 3u);
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 0}, 100.0f));
    EXPECT_FALSE(world.raycast({0, 0, 0}, {1, 0, 0}, -1.0f));
}

TEST_F(RayScene, DisabledAndMovedCollidersAnswerAtOnce) {
    world.set_collider_enabled(1, false);
    auto hit = world.raycast({0, 0, 0}, {1, 0, 0}, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, 2u);
    // No step runs between a change and its query in this test. Moved to x 3, box 3 has its near
    // face at 2.5, ahead of box 2.
    world.set_pose(world.collider_body(3), {3, 0, 0}, identity);
    hit = world.raycast({0, 0, 0}, {1, 0, 0}, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, 3u);
    EXPECT_NEAR(hit->distance, 2.5f, 1e-4f);
    world.set_collider_layer(3, 5);
    hit = world.raycast({0, 0, 0}, {1, 0, 0}, 100.0f, {1u << 5, true});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, 3u);
}

TEST(RayOnBody, DynamicBodyIsFoundWhereTheStepLeftIt) {
    PhysicsWorld w;
    const BodyId b = add(w, body(BodyKind::dynamic, {0, 10, 0}), sphere(1, 0.5f));
    for (int i = 0; i < 30; ++i) w.step(dt);
    const float y = w.position(b).y;
    // Half a second of falling covers a little over 1.2, so the ball must be below 9. This makes
    // sure that the ray is tested against a pose that really changed.
    ASSERT_LT(y, 9.0f);
    const auto hit = w.raycast({0, -20, 0}, {0, 1, 0}, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, y - 0.5f, 1e-4f);
}

// Fixed bodies made with their collider, many in a row as a scene makes them, are all there for
// the first query and the first step, whatever the batch's size; one destroyed at once is not.
TEST(RayOnBody, FixedBodiesMadeInARowAreAllThere) {
    for (const int n : {1, 2, 3, 10, 12, 1000}) {
        PhysicsWorld w;
        std::vector<BodyId> boxes;
        // Boxes of width 1 stand 2 apart, so a ray down through one centre cannot touch a
        // neighbour.
        for (int i = 0; i < n; ++i)
            boxes.push_back(w.create_body(body(BodyKind::static_body, {2.0f * i, 0, 0}),
                                          box(static_cast<ColliderId>(i + 1), {1, 1, 1})));
        // For n = 1 this is the only box, leaving an empty world; for n = 2 it is the last one.
        const int gone = n / 2;
        w.destroy_body(boxes[gone]);
        EXPECT_EQ(w.body_count(), static_cast<std::size_t>(n - 1)) << n;
        for (int i = 0; i < n; ++i) {
            const auto hit = w.raycast({2.0f * i, 5, 0}, {0, -1, 0}, 10.0f);
            if (i == gone) {
                EXPECT_FALSE(hit) << n << " boxes, box " << i;
            } else {
                ASSERT_TRUE(hit) << n << " boxes, box " << i;
                EXPECT_EQ(hit->collider, static_cast<ColliderId>(i + 1)) << n;
                EXPECT_NEAR(hit->point.y, 0.5f, 1e-4f) << n;
            }
        }
        // A ball over the last box lands on it.
        const BodyId ball = w.create_body(body(BodyKind::dynamic, {2.0f * (n - 1), 2, 0}));
        w.add_collider(ball, sphere(static_cast<ColliderId>(n + 1), 0.5f));
        // For n = 1 and n = 2 the box under the ball is the destroyed one, so there is nothing to
        // land on. Otherwise the ball rests at 0.5 + 0.5 = 1.
        if (n - 1 != gone) {
            for (int i = 0; i < 120; ++i) w.step(dt);
            EXPECT_NEAR(w.position(ball).y, 1.0f, 0.05f) << n;
        }
    }
}

// Ten small balls in a cluster, created with ids in falling order.
struct OverlapScene : testing::Test {
    PhysicsWorld world;
    void SetUp() override {
        // Creating ids 109 down to 100 means that results in rising order cannot simply be
        // creation order. Odd ids are triggers, five of the ten.
        for (int i = 9; i >= 0; --i)
            add(world, body(BodyKind::static_body, {0.3f * i, 0, 0}), sphere(100 + i, 0.2f, i % 2 == 1));
        // Far away but with the smallest id, so it would come first if a query let it in.
        add(world, body(BodyKind::static_body, {50, 0, 0}), sphere(1, 0.2f));
    }
};

TEST_F(OverlapScene, AllOverlapsComeByIdAndHonourTheFilter) {
    std::vector<Hit> hits;
    world.overlap_sphere({1.35f, 0, 0}, 5.0f, hits);
    ASSERT_EQ(hits.size(), 10u);
    for (std::size_t i = 0; i < hits.size(); ++i) EXPECT_EQ(hits[i].collider, 100 + i);
    world.overlap_sphere({1.35f, 0, 0}, 5.0f, hits, {all_layers, false});
    ASSERT_EQ(hits.size(), 5u);
    for (const Hit& h : hits) EXPECT_EQ(h.collider % 2, 0u);
    // Ball 101 begins at x 0.1, beyond the reach of 0.05, so ball 100 is the one match. The query
    // centre lies inside it, which gives distance 0.
    world.overlap_sphere({0, 0, 0}, 0.05f, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, 100u);
    EXPECT_EQ(hits[0].distance, 0.0f);
    // From a height of 1, ball 100 is 0.8 away and ball 101 about 0.84, so a radius of 0.82
    // separates them. The normal points from the ball toward the query centre.
    world.overlap_sphere({0, 1, 0}, 0.82f, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].distance, 0.8f, 1e-5f);
    EXPECT_NEAR(hits[0].point.y, 0.2f, 1e-5f);
    EXPECT_NEAR(hits[0].normal.y, 1.0f, 1e-5f);
}

TEST_F(OverlapScene, CappedBufferKeepsSmallestIdsAndAllocatesNothing) {
    struct Case {
        std::size_t capacity;
        std::size_t expected;
    };
    for (Case c : {Case{4, 4}, Case{10, 10}, Case{30, 10}, Case{0, 0}, Case{1, 1}}) {
        SCOPED_TRACE(c.capacity);
        // Allocated before the counter is read, so the buffer itself does not count.
        std::vector<Hit> buffer(c.capacity);
        const long before = allocations.load();
        // Returns how many hits were written, never more than the buffer holds: 4 of the 10 with
        // room for 4, and 10 with room for 30.
        const std::size_t n = world.overlap_sphere({1.35f, 0, 0}, 5.0f, std::span<Hit>(buffer));
        EXPECT_EQ(allocations.load(), before);
        ASSERT_EQ(n, c.expected);
        for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(buffer[i].collider, 100 + i);
    }
}

TEST_F(OverlapScene, QueriesWithReusedStorageAllocateNothing) {
    std::vector<Hit> hits;
    hits.reserve(64);
    // An uncounted first call, so that storage grown on first use and then kept does not show up
    // in the measurement below.
    world.raycast_all({-1, 0, 0}, {1, 0, 0}, 100.0f, hits);
    const long before = allocations.load();
    world.raycast_all({-1, 0, 0}, {1, 0, 0}, 100.0f, hits);
    world.overlap_sphere({1.35f, 0, 0}, 5.0f, hits);
    const auto nearest = world.raycast({-1, 0, 0}, {1, 0, 0}, 100.0f);
    EXPECT_EQ(allocations.load(), before);
    ASSERT_TRUE(nearest);
    EXPECT_EQ(nearest->collider, 100u);
    EXPECT_EQ(hits.size(), 10u);
}

TEST(OverlapShapes, FindsEachKindAtItsTrueExtent) {
    PhysicsWorld w;
    ColliderDesc offset = box(1, {1, 1, 1});
    offset.shape.center = {0, 3, 0};
    add(w, body(BodyKind::static_body, {0, 0, 0}), offset);
    add(w, body(BodyKind::static_body, {10, 0, 0}), capsule(2, 0.5f, 3.0f, 2));
    std::vector<Hit> hits;
    w.overlap_sphere({0, 0, 0}, 2.4f, hits);
    EXPECT_TRUE(hits.empty());  // the box sits at y 2.5..3.5
    // The box's underside is exactly 2.5 away, so touching at the radius counts as an overlap.
    w.overlap_sphere({0, 0, 0}, 2.5f, hits);
    ASSERT_EQ(hits.size(), 1u);
    w.overlap_sphere({10, 0, 2.4f}, 0.5f, hits);  // the capsule reaches z 1.5
    EXPECT_TRUE(hits.empty());
    // A radius of 0.95 reaches from z 2.4 to 1.45, just inside the capsule's end at 1.5, where 0.5
    // stopped at 1.9.
    w.overlap_sphere({10, 0, 2.4f}, 0.95f, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, 2u);
}

}  // namespace
}  // namespace engine::physics
