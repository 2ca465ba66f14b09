// The distance passes compare squared distances with a limit made once from each distance; the
// verdict must be the one the square root itself gives, for every squared distance, most of all
// the floats right at the edge.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "game/world/distance_switches.hpp"

namespace {

using Rule = game::DistanceSwitches::Rule;
constexpr float inf = std::numeric_limits<float>::infinity();
const float nan = std::numeric_limits<float>::quiet_NaN();

bool by_root(Rule rule, float squared, float distance) {
    const float d = std::sqrt(squared);
    return rule == Rule::exclusive ? d < distance : !(d > distance);
}

bool by_limit(Rule rule, float squared, float limit) {
    return rule == Rule::exclusive ? squared < limit : !(squared > limit);
}

// Squared distances round one distance: its square and forty floats either side, the ends of the
// range, and a spread of others.
std::vector<float> squares_near(float distance) {
    std::vector<float> out = {0.0f, -0.0f, std::numeric_limits<float>::denorm_min(), 1e-30f,
                              1.0f, 1e30f, std::numeric_limits<float>::max(),        inf,
                              nan};
    if (std::isfinite(distance)) {
        float s = distance * distance;
        float up = s, down = s;
        for (int i = 0; i < 40; ++i) {
            out.push_back(up);
            if (down >= 0.0f) out.push_back(down);  // a sum of squares is never below zero
            up = std::nextafter(up, inf);
            down = std::nextafter(down, -inf);
        }
    }
    for (float f = 1e-6f; f < 1e12f; f *= 1.37f) out.push_back(f);
    return out;
}

TEST(DistanceLimit, DecidesAsTheSquareRootDoes) {
    std::vector<float> distances = {0.0f,  -0.0f,   -5.0f, 50.0f,   60.0f, 0.001f, 1e-20f,
                                    1e19f, 1.9e19f, 1e30f, inf,     -inf,  nan,    49.99f,
                                    2.0f,  3.0f,    0.1f,  1234.5f, 7e-4f};
    // And a fixed run of others: every exponent, many mantissas.
    std::uint32_t bits = 0x3f800000u;
    for (int i = 0; i < 400; ++i) {
        bits = bits * 1664525u + 1013904223u;
        float f;
        const std::uint32_t positive = bits & 0x7effffffu;  // finite and not negative
        std::memcpy(&f, &positive, sizeof f);
        distances.push_back(f);
    }
    for (Rule rule : {Rule::exclusive, Rule::inclusive}) {
        for (float distance : distances) {
            const float limit = game::DistanceSwitches::squared_limit(rule, distance);
            for (float s : squares_near(distance)) {
                ASSERT_EQ(by_limit(rule, s, limit), by_root(rule, s, distance))
                    << (rule == Rule::exclusive ? "exclusive" : "inclusive") << " distance " << distance
                    << " squared " << s << " limit " << limit;
            }
        }
    }
}

// A record whose target has gone keeps its state while the others go on switching; with every
// target back, the fast pass takes over again.
TEST(DistanceLimit, RecordsOfAnAbsentTargetKeepTheirStates) {
    game::DistanceSwitches records(Rule::exclusive);
    for (int i = 0; i < 600; ++i)  // more than one block, two targets interleaved
        records.add(engine::Vec3(static_cast<float>(i), 0, 0), 10.0f, 1 + static_cast<uint32_t>(i % 2));
    const engine::Vec3 targets[3] = {engine::Vec3(0), engine::Vec3(0), engine::Vec3(0)};
    uint8_t present[3] = {0, 1, 1};
    std::vector<uint32_t> changed;
    records.run(targets, present, 3, changed);
    EXPECT_EQ(changed.size(), 600u);  // every record leaves its unknown state
    EXPECT_EQ(records.state(3), 1);
    EXPECT_EQ(records.state(500), 0);

    const engine::Vec3 moved[3] = {engine::Vec3(0), engine::Vec3(500, 0, 0), engine::Vec3(500, 0, 0)};
    present[2] = 0;  // target 2 gone: records 1, 3, 5... stay as they were
    changed.clear();
    records.run(moved, present, 3, changed);
    EXPECT_EQ(records.state(3), 1);
    EXPECT_EQ(records.state(501), 0);
    EXPECT_EQ(records.state(2), 0);
    EXPECT_EQ(records.state(500), 1);
    for (uint32_t i : changed) EXPECT_EQ(i % 2, 0u) << i;

    present[2] = 1;
    changed.clear();
    records.run(moved, present, 3, changed);
    EXPECT_EQ(records.state(3), 0);
    EXPECT_EQ(records.state(501), 1);
    for (uint32_t i : changed) EXPECT_EQ(i % 2, 1u) << i;
    EXPECT_FALSE(changed.empty());
}

}  // namespace
