/*
 * Converts between Euler angles in degrees and quaternions, with Z turning first, then X, then Y.
 */
#include "engine/core/math.hpp"

#include <cmath>

namespace engine {

Quat quat_from_euler_degrees(Vec3 e) {
    const Vec3 r = glm::radians(e);
    const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return qy * qx * qz;
}

Vec3 euler_degrees_from_quat(Quat q) {
    // Inverse of Y * X * Z.
    const Mat4 m = glm::mat4_cast(q);
    const float sx = -m[2][1];
    float x = std::asin(glm::clamp(sx, -1.0f, 1.0f));
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near x = ±90 degrees, Y and Z turn about one axis, so z is fixed at 0 and y takes both:
        // (90, 30, 10) reads back as (90, 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    Vec3 d = glm::degrees(Vec3(x, y, z));
    for (int i = 0; i < 3; ++i)
        if (d[i] < 0) d[i] += 360.0f;
    return d;
}

}  // namespace engine
