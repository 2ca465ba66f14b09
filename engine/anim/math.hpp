#pragma once
// Vector and rotation types of the animation module; the same GLM configuration as the rest of the
// engine, so poses pass to scene transforms unchanged.
#ifndef GLM_FORCE_XYZW_ONLY
#define GLM_FORCE_XYZW_ONLY
#endif
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::anim {

using Vec3 = glm::vec3;
using Quat = glm::quat;

// Euler angles in degrees applied Z, then X, then Y, the order scene files use.
Quat euler_degrees_to_quat(Vec3 degrees);

// Shortest-path spherical interpolation; t = 0 gives a, t = 1 gives b.
Quat slerp_shortest(Quat a, Quat b, float t);

}  // namespace engine::anim
