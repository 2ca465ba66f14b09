#pragma once
#include "engine/core/math.hpp"

namespace engine {

// Local placement of an object relative to its parent.
struct Transform {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};

    Mat4 matrix() const;
};

}  // namespace engine
