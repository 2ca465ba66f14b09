#pragma once
// Vector and rotation types shared by every engine module.
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Rotation from Euler angles in degrees, applied Z, then X, then Y (the usual game-engine order).
Quat quat_from_euler_degrees(Vec3 euler);
Vec3 euler_degrees_from_quat(Quat q);
}  // namespace engine
