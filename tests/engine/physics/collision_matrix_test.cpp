/*
 * Checks which layers may touch, first on a bare CollisionMatrix and then in a stepped world. The
 * scene tests share a ground on layer 2 that layer 1 passes through, and tell the outcomes apart
 * by where balls end up and which events are reported. The last two change the matrix or a
 * collider's layer while a ball already rests on the ground.
 */
#include <gtest/gtest.h>

#include "physics_test_util.hpp"

namespace engine::physics {
namespace {

using namespace test;

TEST(CollisionMatrix, SymmetricWithEveryPairOnAtFirst) {
    CollisionMatrix m;
    EXPECT_TRUE(m.collides(0, 31));
    m.set(3, 7, false);
    EXPECT_FALSE(m.collides(3, 7));
    EXPECT_FALSE(m.collides(7, 3));
    EXPECT_TRUE(m.collides(3, 3));
    // partners takes a mask of layers and returns the union of the layers they meet.
    EXPECT_EQ(m.partners(1u << 3), all_layers & ~(1u << 7));
    // Layer 7 still meets layer 3 through nobody, but meets 3's partners.
    EXPECT_EQ(m.partners((1u << 3) | (1u << 7)), all_layers);
    m.set(3, 7, true);
    EXPECT_TRUE(m.collides(7, 3));
    // Layers run from 0 to 31. A set outside that range changes nothing, and collides answers
    // false for it.
    m.set(-1, 40, false);
    EXPECT_FALSE(m.collides(-1, 0));
    EXPECT_FALSE(m.collides(0, 32));
    EXPECT_EQ(m.partners(1u << 0), all_layers);
}

// Ground on layer 2; layer 1 does not meet layer 2.
struct LayeredScene : testing::Test {
    PhysicsWorld world;
    void SetUp() override {
        world.set_layers_collide(1, 2, false);
        // One unit thick and centred at -0.5, so its top is at y = 0 and a ball of radius 0.5
        // rests at 0.5.
        add(world, body(BodyKind::static_body, {0, -0.5f, 0}), box(1, {20, 1, 20}, false, 2));
    }
    BodyId ball(ColliderId id, int layer, glm::vec3 at) {
        return add(world, body(BodyKind::dynamic, at), sphere(id, 0.5f, false, layer));
    }
    void run(int steps) {
        for (int i = 0; i < steps; ++i) world.step(dt);
    }
};

TEST_F(LayeredScene, LayersThatDoNotMeetPassThrough) {
    const BodyId lands = ball(2, 0, {0, 2, 0});
    const BodyId falls = ball(3, 1, {5, 2, 0});
    int begins = 0;
    for (int i = 0; i < 120; ++i) {
        world.step(dt);
        for (const ContactEvent& e : world.contact_begins()) {
            ++begins;
            EXPECT_EQ(e.b, 2u);
        }
    }
    EXPECT_EQ(begins, 1);
    EXPECT_NEAR(world.position(lands).y, 0.5f, 0.03f);
    EXPECT_LT(world.position(falls).y, -3.0f);
}

TEST_F(LayeredScene, TriggersFollowTheMatrixToo) {
    // The zone spans y 9 to 11, so both balls start inside it; the one on layer 1 must go
    // unreported.
    add(world, body(BodyKind::static_body, {0, 10, 0}), box(10, {20, 2, 20}, true, 2));
    ball(2, 0, {0, 10, 0});
    ball(3, 1, {3, 10, 0});
    world.step(dt);
    ASSERT_EQ(world.trigger_enters().size(), 1u);
    EXPECT_EQ(world.trigger_enters()[0], (TriggerPair{10, 2}));
}

TEST_F(LayeredScene, EachColliderOfABodyUsesItsOwnLayer) {
    // A dumbbell: the lower ball passes through the ground, the upper one rests on it.
    const BodyId b = world.create_body(body(BodyKind::dynamic, {0, 3, 0}));
    ColliderDesc low = sphere(2, 0.5f, false, 1);
    low.local_position = {0, -1, 0};
    ColliderDesc high = sphere(3, 0.5f, false, 0);
    high.local_position = {0, 1, 0};
    world.add_collider(b, low);
    world.add_collider(b, high);
    int begins = 0;
    for (int i = 0; i < 180; ++i) {
        world.step(dt);
        for (const ContactEvent& e : world.contact_begins()) {
            ++begins;
            EXPECT_EQ(e.b, 3u);
        }
    }
    EXPECT_EQ(begins, 1);
    // The upper ball's centre is 1 above the origin and rests at 0.5, which puts the origin at
    // -0.5 and the lower ball at -1.5, beneath the ground.
    EXPECT_NEAR(world.position(b).y, -0.5f, 0.05f);
}

TEST_F(LayeredScene, MatrixChangeAppliesToPairsAlreadyTouching) {
    const BodyId b = ball(2, 1, {0, 2, 0});
    world.set_layers_collide(1, 2, true);
    run(90);
    // The ball must really be resting here, or its later fall would not show that an existing
    // contact was dropped.
    ASSERT_NEAR(world.position(b).y, 0.5f, 0.03f);
    world.set_layers_collide(1, 2, false);
    run(60);
    EXPECT_LT(world.position(b).y, -1.0f);
}

TEST_F(LayeredScene, LayerChangeOfAColliderAppliesAtOnce) {
    const BodyId b = ball(2, 0, {0, 2, 0});
    run(90);
    ASSERT_NEAR(world.position(b).y, 0.5f, 0.03f);
    // Same outcome as above, reached from the collider's side with the matrix left alone.
    world.set_collider_layer(2, 1);
    EXPECT_EQ(world.collider(2)->layer, 1);
    run(60);
    EXPECT_LT(world.position(b).y, -1.0f);
}

}  // namespace
}  // namespace engine::physics
