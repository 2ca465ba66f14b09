#include <gtest/gtest.h>

#include "physics_test_util.hpp"
#include "tests/support/case_name.hpp"

using namespace engine::physics;
using namespace engine::physics::test;

namespace {

// A character's capsule sits above its body's origin (its feet) and is driven into a wall at walking
// speed every step, as a character controller drives its body. With its rotation frozen the wall
// stops it, whatever the wall's height; free to turn, the push on the capsule tips it over.
class WallHeight : public ::testing::TestWithParam<float> {};

TEST_P(WallHeight, StopsADrivenCapsule) {
    const float h = GetParam();
    PhysicsWorld w;
    add(w, body(BodyKind::static_body, {0, -0.5f, 0}), box(1, {80, 1, 80}));
    add(w, body(BodyKind::static_body, {0, h / 2, 8}), box(2, {2, h, 2}));
    ColliderDesc cap = capsule(3, 0.3f, 1.8f, 1);
    cap.shape.center = {0, 0.9f, 0};
    BodyDesc d = body(BodyKind::dynamic, {0, 0.05f, 0}, 70);
    d.freeze_rotation = true;
    const BodyId hero = add(w, d, cap);
    for (int i = 0; i < 240; ++i) {
        glm::vec3 v = w.velocity(hero);
        w.set_velocity(hero, {0, v.y, 6});
        w.step(dt);
    }
    EXPECT_LT(w.position(hero).z, 6.75f) << "wall height " << h;
    EXPECT_GT(w.position(hero).z, 6.6f) << "wall height " << h;
    EXPECT_NEAR(glm::dot(w.rotation(hero), glm::quat(1, 0, 0, 0)), 1.0f, 1e-4f) << "it never turned";
}

INSTANTIATE_TEST_SUITE_P(Heights, WallHeight, ::testing::Values(2.0f, 4.0f, 6.0f, 20.0f),
                         [](const auto& info) {
                             return hc_test::case_name("height " + std::to_string(int(info.param)),
                                                       info.index);
                         });

}  // namespace
