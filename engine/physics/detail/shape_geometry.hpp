#pragma once
// Exact geometry of the three collider shapes, used by the ray and overlap queries and to size the
// simulation's own shapes. No Bullet types here.
#include <optional>

#include "engine/physics/physics_types.hpp"

namespace engine::physics::detail {

// A shape with its object's scale applied, still in the object's space.
struct ScaledShape {
    ShapeType type = ShapeType::box;
    glm::vec3 center{0.0f};
    glm::vec3 half_extents{0.5f};  // box
    float radius = 0.5f;           // sphere, capsule
    float half_segment = 0.0f;     // capsule: half the distance between the two cap centres
    int axis = 1;                  // capsule
};

ScaledShape scale_shape(const Shape& shape);

// A scaled shape placed in the world.
struct WorldShape {
    ShapeType type = ShapeType::box;
    glm::vec3 center{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 half_extents{0.5f};
    float radius = 0.5f;
    glm::vec3 segment_a{0.0f};  // capsule cap centres
    glm::vec3 segment_b{0.0f};
};

WorldShape place_shape(const ScaledShape& shape, const glm::vec3& position, const glm::quat& rotation);

struct RayContact {
    float distance = 0.0f;
    glm::vec3 normal{0.0f};
};

// First entry of a ray (unit direction) into the shape within max_distance. A ray that starts inside the
// shape does not hit it.
std::optional<RayContact> cast_ray(const WorldShape& shape, const glm::vec3& origin,
                                   const glm::vec3& direction, float max_distance);

struct NearestPoint {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // from point toward the query centre; zero when the centre is inside
    float distance = 0.0f;
};

// The shape's point nearest `center`, if within `radius` of it (touching counts).
std::optional<NearestPoint> overlap_sphere(const WorldShape& shape, const glm::vec3& center, float radius);

}  // namespace engine::physics::detail
