#pragma once
// Conversions between glm and Bullet values; for the module's .cpp files only.
#include <btBulletDynamicsCommon.h>

#include "engine/physics/physics_types.hpp"

namespace engine::physics::detail {

inline btVector3 to_bt(const glm::vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline btQuaternion to_bt(const glm::quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline btTransform to_bt(const glm::vec3& p, const glm::quat& q) {
    return btTransform(to_bt(q), to_bt(p));
}
inline glm::vec3 to_glm(const btVector3& v) {
    return glm::vec3(v.x(), v.y(), v.z());
}
inline glm::quat to_glm(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}

}  // namespace engine::physics::detail
