/*
 * Checks the arithmetic that turns a pointer's drag in pixels into a stick value no longer than 1.
 * A table of drags, radii and dead zones feeds one parameterised test, and a separate test covers
 * the clamp to the unit circle.
 */
#include "engine/controls/stick_math.hpp"

#include <gtest/gtest.h>

#include "tests/support/case_name.hpp"

using namespace engine;

namespace {

struct DragCase {
    // Labels the case in failure messages and, together with its index, forms the name of the
    // test.
    const char* what;
    Vec2 drag;
    float radius;
    float dead_zone;
    Vec2 expected;
};

// googletest finds this by argument lookup and prints the label instead of the raw bytes of the
// struct.
void PrintTo(const DragCase& c, std::ostream* os) {
    *os << c.what;
}

class StickFromDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(StickFromDrag, MapsScreenDragToStickValue) {
    const DragCase& c = GetParam();
    const Vec2 v = stick_from_drag(c.drag, c.radius, c.dead_zone);
    EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << c.what;
    EXPECT_NEAR(v.y, c.expected.y, 1e-5f) << c.what;
}

// The length as a share of the radius is stretched so that the dead zone's edge reads 0 and the
// radius reads 1, and y changes sign. For (-30, -40) the length 50 gives 0.5, then (0.5 - 0.25) /
// 0.75 = 0.3333, and times the direction (-0.6, 0.8) that is (-0.2, 0.26667).
INSTANTIATE_TEST_SUITE_P(
    Cases, StickFromDrag,
    ::testing::Values(
        DragCase{"no drag", {0, 0}, 100, 0.1f, {0, 0}},
        DragCase{"inside the dead zone", {5, 0}, 100, 0.1f, {0, 0}},
        DragCase{"exactly on the dead zone's edge", {10, 0}, 100, 0.1f, {0, 0}},
        DragCase{"past the dead zone the range is stretched", {55, 0}, 100, 0.1f, {0.5f, 0}},
        DragCase{"full radius", {100, 0}, 100, 0.1f, {1, 0}},
        DragCase{"beyond the radius is clamped", {300, 0}, 100, 0.1f, {1, 0}},
        DragCase{"screen up is stick up", {0, -100}, 100, 0, {0, 1}},
        DragCase{"screen down is stick down", {0, 50}, 100, 0, {0, -0.5f}},
        DragCase{"diagonal inside the radius", {60, -80}, 200, 0, {0.3f, 0.4f}},
        DragCase{"diagonal beyond the radius keeps its direction", {120, -160}, 100, 0, {0.6f, 0.8f}},
        DragCase{
            "dead zone applies to the length, not per axis", {-30, -40}, 100, 0.25f, {-0.2f, 0.26666667f}},
        DragCase{"no radius reads 0", {50, 0}, 0, 0, {0, 0}},
        DragCase{"a dead zone of 1 swallows everything", {100, 0}, 100, 1, {0, 0}},
        DragCase{"a negative dead zone counts as none", {50, 0}, 100, -0.5f, {0.5f, 0}}),
    [](const auto& info) { return hc_test::case_name(info.param.what, info.index); });

TEST(StickMath, ClampToUnitCircleShortensOnlyLongVectors) {
    EXPECT_EQ(clamp_to_unit_circle(Vec2(0.3f, -0.4f)), Vec2(0.3f, -0.4f));
    // The length is 5, so the result is (3/5, 4/5).
    const Vec2 v = clamp_to_unit_circle(Vec2(3, 4));
    EXPECT_NEAR(v.x, 0.6f, 1e-6f);
    EXPECT_NEAR(v.y, 0.8f, 1e-6f);
}

}  // namespace
