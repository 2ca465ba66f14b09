/*
 * Builds a rotation from Euler degrees and blends two rotations along the shorter arc.
 */
#include "engine/anim/math.hpp"

namespace engine::anim {

Quat euler_degrees_to_quat(Vec3 degrees) {
    const Vec3 r = glm::radians(degrees);
    const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return qy * qx * qz;
}

Quat slerp_shortest(Quat a, Quat b, float t) {
    if (t <= 0.0f) return a;
    if (t >= 1.0f) return b;
    // q and -q are the same rotation; a negative dot means b lies the longer way round.
    if (glm::dot(a, b) < 0.0f) b = -b;
    return glm::normalize(glm::slerp(a, b, t));
}

}  // namespace engine::anim
