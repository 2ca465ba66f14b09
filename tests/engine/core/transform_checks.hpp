#pragma once
// Checks shared by the tests of placements: a watcher that counts the moves it hears of, and
// comparisons of positions and rotations within float rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/core/world.hpp"

namespace transform_checks {

class CountingWatcher : public engine::TransformWatcher {
  public:
    void transform_changed(engine::GameObject& object) override { ++calls[&object]; }
    std::map<const engine::GameObject*, int> calls;
};

inline void expect_near(engine::Vec3 a, engine::Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

inline void expect_same_rotation(engine::Quat a, engine::Quat b) {
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f);
}

}  // namespace transform_checks
