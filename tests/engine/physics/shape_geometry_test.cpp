/*
 * Checks the geometry behind scaling, ray casts and sphere overlaps against hand-worked numbers.
 * The cast and overlap tests start from a local Shape, turn it into a ScaledShape with
 * scale_shape, put it in the world with place_shape, then query the resulting WorldShape. The
 * tables drive the plain cases at the origin without rotation, while single tests cover a turned
 * box and an offset centre. A miss is an empty optional, so the tests check for a value before
 * they read distance, point or normal.
 */
#include "engine/physics/detail/shape_geometry.hpp"

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

namespace engine::physics::detail {
namespace {

// glm's quaternion constructor takes w first, so this is no rotation at all.
const glm::quat identity{1.0f, 0.0f, 0.0f, 0.0f};

// Sets the type alone and leaves the rest at the Shape defaults. Both tables below rely on those
// defaults for their expected numbers, so changing a default size, radius or height breaks them.
Shape make(ShapeType type) {
    Shape s;
    s.type = type;
    return s;
}

TEST(ScaleShape, StretchesEachKindTheUsualWay) {
    Shape box = make(ShapeType::box);
    box.size = {2.0f, 4.0f, 6.0f};
    box.center = {1.0f, 1.0f, 1.0f};
    box.scale = {2.0f, -1.0f, 0.5f};
    const ScaledShape b = scale_shape(box);
    // Half extents take the absolute scale: y is 4 / 2 * |-1| = 2 and z is 6 / 2 * 0.5 = 1.5. The
    // centre keeps the sign, so it is mirrored to y = -1.
    EXPECT_EQ(b.half_extents, glm::vec3(2.0f, 2.0f, 1.5f));
    EXPECT_EQ(b.center, glm::vec3(2.0f, -1.0f, 0.5f));

    Shape ball = make(ShapeType::sphere);
    ball.radius = 0.5f;
    ball.scale = {1.0f, 3.0f, -4.0f};
    // A sphere stays a sphere under uneven scale: the largest absolute factor wins, here |-4| *
    // 0.5 = 2.
    EXPECT_FLOAT_EQ(scale_shape(ball).radius, 2.0f);

    Shape pill = make(ShapeType::capsule);
    pill.radius = 0.5f;
    pill.height = 4.0f;
    pill.axis = 0;
    pill.scale = {2.0f, 1.0f, 3.0f};  // height by x, radius by the larger of y and z
    const ScaledShape c = scale_shape(pill);
    EXPECT_FLOAT_EQ(c.radius, 1.5f);
    // The total height becomes 4 * 2 = 8. Half of that less the cap radius, 4 - 1.5 = 2.5, is what
    // remains of the straight part on each side.
    EXPECT_FLOAT_EQ(c.half_segment, 2.5f);
    EXPECT_EQ(c.axis, 0);
}

TEST(ScaleShape, ShortCapsuleBecomesSphere) {
    Shape pill = make(ShapeType::capsule);
    pill.radius = 1.0f;
    pill.height = 1.0f;
    // Half the height less the radius is 0.5 - 1 = -0.5, which has to be clamped to zero because a
    // segment cannot have negative length.
    EXPECT_EQ(scale_shape(pill).half_segment, 0.0f);
}

// One ray against one default shape. The distance and normal are read only when hits is true, so
// the misses leave them zero.
struct RayCase {
    const char* name;
    ShapeType type;
    int axis;
    glm::vec3 origin;
    glm::vec3 direction;
    float max_distance;
    bool hits;
    float distance;
    glm::vec3 normal;
};

// Unit box (half 0.5), sphere of radius 0.5, capsule of radius 0.5 and height 2, all at the origin.
const RayCase ray_cases[] = {
    {"box_front", ShapeType::box, 1, {-5, 0, 0}, {1, 0, 0}, 100, true, 4.5f, {-1, 0, 0}},
    {"box_top", ShapeType::box, 1, {0.2f, 5, 0.1f}, {0, -1, 0}, 100, true, 4.5f, {0, 1, 0}},
    {"box_too_short", ShapeType::box, 1, {-5, 0, 0}, {1, 0, 0}, 4.4f, false, 0, {}},
    {"box_miss_beside", ShapeType::box, 1, {-5, 0.6f, 0}, {1, 0, 0}, 100, false, 0, {}},
    {"box_pointing_away", ShapeType::box, 1, {-5, 0, 0}, {-1, 0, 0}, 100, false, 0, {}},
    {"box_from_inside", ShapeType::box, 1, {0.1f, 0, 0}, {1, 0, 0}, 100, false, 0, {}},
    {"sphere_front", ShapeType::sphere, 1, {0, 0, 5}, {0, 0, -1}, 100, true, 4.5f, {0, 0, 1}},
    {"sphere_from_inside", ShapeType::sphere, 1, {0, 0.2f, 0}, {0, 1, 0}, 100, false, 0, {}},
    {"sphere_graze_miss", ShapeType::sphere, 1, {-5, 0.51f, 0}, {1, 0, 0}, 100, false, 0, {}},
    {"capsule_side", ShapeType::capsule, 1, {-5, 0.3f, 0}, {1, 0, 0}, 100, true, 4.5f, {-1, 0, 0}},
    {"capsule_cap", ShapeType::capsule, 1, {0, 5, 0}, {0, -1, 0}, 100, true, 4.0f, {0, 1, 0}},
    {"capsule_lying_cap", ShapeType::capsule, 2, {0, 0, -5}, {0, 0, 1}, 100, true, 4.0f, {0, 0, -1}},
    {"capsule_lying_top", ShapeType::capsule, 2, {0, 5, 0.3f}, {0, -1, 0}, 100, true, 4.5f, {0, 1, 0}},
    {"capsule_from_inside", ShapeType::capsule, 1, {0, 0.9f, 0}, {0, 1, 0}, 100, false, 0, {}},
};

class CastRay : public testing::TestWithParam<RayCase> {};

TEST_P(CastRay, MeetsShapeWhereExpected) {
    const RayCase& c = GetParam();
    Shape s = make(c.type);
    s.axis = c.axis;
    const WorldShape w = place_shape(scale_shape(s), glm::vec3(0.0f), identity);
    // The direction is normalized so that the distance comes back in world units and can be
    // compared with max_distance.
    const auto hit = cast_ray(w, c.origin, glm::normalize(c.direction), c.max_distance);
    ASSERT_EQ(hit.has_value(), c.hits);
    // An expected miss ends here, because the empty optional has nothing to read.
    if (!c.hits) return;
    EXPECT_NEAR(hit->distance, c.distance, 1e-5f);
    EXPECT_NEAR(hit->normal.x, c.normal.x, 1e-5f);
    EXPECT_NEAR(hit->normal.y, c.normal.y, 1e-5f);
    EXPECT_NEAR(hit->normal.z, c.normal.z, 1e-5f);
}

// The row's name becomes part of the test name, so it may hold only letters, digits and
// underscores and must be unique in the table.
INSTANTIATE_TEST_SUITE_P(Shapes, CastRay, testing::ValuesIn(ray_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CastRay, RotatedBoxUsesItsOwnAxes) {
    Shape s = make(ShapeType::box);
    s.size = {4.0f, 1.0f, 1.0f};
    // Turned a quarter about z, the long side stands upright.
    const glm::quat turn = glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 0, 1));
    const WorldShape w = place_shape(scale_shape(s), glm::vec3(10, 0, 0), turn);
    const auto down = cast_ray(w, {10, 10, 0}, {0, -1, 0}, 100);
    ASSERT_TRUE(down);
    // The side of length 4 now runs along y, so its top is at y = 2 and a ray from y = 10 travels
    // 8. Unturned, the top would be at 0.5 and the distance 9.5.
    EXPECT_NEAR(down->distance, 8.0f, 1e-4f);
    EXPECT_NEAR(down->normal.y, 1.0f, 1e-5f);
    const auto side = cast_ray(w, {0, 0, 0}, {1, 0, 0}, 100);
    ASSERT_TRUE(side);
    // Seen from the side the box is only 1 thick, so its near face is at x = 10 - 0.5 = 9.5.
    EXPECT_NEAR(side->distance, 9.5f, 1e-4f);
}

TEST(CastRay, OffsetCentreMovesShape) {
    Shape s = make(ShapeType::sphere);
    s.center = {0, 2, 0};
    s.scale = {1, 1, 1};
    const WorldShape w = place_shape(scale_shape(s), glm::vec3(5, 0, 0), identity);
    // The sphere ends up at (5, 2, 0), the body position plus its own centre, so a ray along y = 0
    // passes 2 below the centre and misses.
    EXPECT_FALSE(cast_ray(w, {0, 0, 0}, {1, 0, 0}, 100));
    const auto hit = cast_ray(w, {0, 2, 0}, {1, 0, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-5f);
}

// One query sphere against one default shape. The point is the place on or in the shape nearest to
// the sphere's centre, and the distance is the gap between the two.
struct OverlapCase {
    const char* name;
    ShapeType type;
    glm::vec3 center;
    float radius;
    bool overlaps;
    glm::vec3 point;
    float distance;
};

// Touching counts as overlap: in box_near_face the gap is 1.5 - 0.5 = 1, exactly the radius. In
// the corner rows the gap is the diagonal of (1, 1), about 1.414, which a radius of 1.5 reaches
// and 1.4 does not.
const OverlapCase overlap_cases[] = {
    {"box_near_face", ShapeType::box, {1.5f, 0, 0}, 1.0f, true, {0.5f, 0, 0}, 1.0f},
    {"box_just_out", ShapeType::box, {1.6f, 0, 0}, 1.0f, false, {}, 0},
    {"box_corner", ShapeType::box, {1.5f, 1.5f, 0}, 1.5f, true, {0.5f, 0.5f, 0}, 1.4142135f},
    {"box_corner_out", ShapeType::box, {1.5f, 1.5f, 0}, 1.4f, false, {}, 0},
    {"box_centre_inside", ShapeType::box, {0.1f, 0.2f, 0}, 0.01f, true, {0.1f, 0.2f, 0}, 0},
    {"sphere_near", ShapeType::sphere, {0, 2, 0}, 1.5f, true, {0, 0.5f, 0}, 1.5f},
    {"sphere_out", ShapeType::sphere, {0, 2, 0}, 1.4f, false, {}, 0},
    {"capsule_side", ShapeType::capsule, {1, 0.4f, 0}, 0.6f, true, {0.5f, 0.4f, 0}, 0.5f},
    {"capsule_above_cap", ShapeType::capsule, {0, 2, 0}, 0.9f, false, {}, 0},
    {"capsule_touching_cap", ShapeType::capsule, {0, 2, 0}, 1.0f, true, {0, 1, 0}, 1.0f},
};

class OverlapSphere : public testing::TestWithParam<OverlapCase> {};

TEST_P(OverlapSphere, FindsNearestPoint) {
    const OverlapCase& c = GetParam();
    const WorldShape w = place_shape(scale_shape(make(c.type)), glm::vec3(0.0f), identity);
    const auto near = overlap_sphere(w, c.center, c.radius);
    ASSERT_EQ(near.has_value(), c.overlaps);
    if (!c.overlaps) return;
    EXPECT_NEAR(near->distance, c.distance, 1e-5f);
    EXPECT_NEAR(glm::length(near->point - c.point), 0.0f, 1e-5f);
    if (c.distance > 0.0f) {
        EXPECT_NEAR(glm::length(near->normal), 1.0f, 1e-5f);
        // The normal points from the shape towards the query centre, so walking the distance along
        // it from the nearest point must land on that centre.
        EXPECT_NEAR(glm::length(near->point + near->normal * near->distance - c.center), 0.0f, 1e-5f);
    } else {
        // With the centre inside the shape the nearest point is the centre itself, and no
        // direction is defined, so the normal is zero.
        EXPECT_EQ(near->normal, glm::vec3(0.0f));
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, OverlapSphere, testing::ValuesIn(overlap_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::physics::detail
