#pragma once
#include <array>

#include "engine/core/math.hpp"

namespace engine {

// Six inward-facing planes (xyz normal, w offset) of a view-projection's clip volume.
struct Frustum {
    std::array<Vec4, 6> planes{};

    static Frustum from_matrix(const Mat4& view_projection);
    // True unless the sphere lies wholly outside one plane (conservative near the corners).
    bool intersects_sphere(Vec3 center, float radius) const {
        for (const Vec4& p : planes)
            if (p.x * center.x + p.y * center.y + p.z * center.z + p.w < -radius) return false;
        return true;
    }
};

}  // namespace engine
