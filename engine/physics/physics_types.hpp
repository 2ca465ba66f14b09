#pragma once
// Value types shared by the physics world's interface: identifiers, descriptions, hits and events.
#ifndef GLM_FORCE_XYZW_ONLY
#define GLM_FORCE_XYZW_ONLY
#endif
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::physics {

// Colliders are named by the caller (the engine gives each collider component its own number).
using ColliderId = std::uint64_t;
using LayerMask = std::uint32_t;
inline constexpr int layer_count = 32;
inline constexpr LayerMask all_layers = 0xffffffffu;

struct BodyId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 never names a live body
    bool valid() const { return generation != 0; }
    friend bool operator==(BodyId, BodyId) = default;
};

enum class BodyKind : std::uint8_t {
    static_body,  // never moves by itself; moved only by set_pose
    kinematic,    // moved by the caller, pushes dynamic bodies, ignores forces
    dynamic,      // moved by the simulation
};

enum class ForceMode : std::uint8_t {
    force,            // newtons, spread over the next step (velocity += f / mass * dt)
    acceleration,     // like force, but ignores mass
    impulse,          // at once: velocity += f / mass
    velocity_change,  // at once: velocity += f
};

enum class ShapeType : std::uint8_t { box, sphere, capsule };

// A collider's geometry in the space of the object that carries it. The object's scale stretches it the
// usual way: a box per axis, a sphere by the largest axis, a capsule's height by its axis and its radius
// by the larger of the two other axes.
struct Shape {
    ShapeType type = ShapeType::box;
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};  // box: full edge lengths
    float radius = 0.5f;   // sphere, capsule
    float height = 2.0f;   // capsule: end to end, caps included; below 2 * radius it is a sphere
    int axis = 1;          // capsule: 0 = x, 1 = y, 2 = z
    glm::vec3 scale{1.0f};
    friend bool operator==(const Shape&, const Shape&) = default;
};

struct ColliderDesc {
    ColliderId id = 0;
    Shape shape;
    // Pose of the collider's object relative to its body (a collider on a child object of the body).
    glm::vec3 local_position{0.0f};
    glm::quat local_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool trigger = false;
    bool enabled = true;
    int layer = 0;  // 0..31
};

struct BodyDesc {
    BodyKind kind = BodyKind::dynamic;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float mass = 1.0f;
    float drag = 0.0f;  // each step: velocity *= 1 / (1 + drag * dt)
    float angular_drag = 0.05f;
    bool use_gravity = true;
    bool freeze_rotation = false;  // contacts never turn it: characters stay upright
};

struct QueryFilter {
    LayerMask layers = all_layers;
    bool hit_triggers = true;  // trigger volumes answer queries unless switched off
};

// A ray hit: the surface point, its outward normal and the distance along the ray. For a sphere overlap:
// the collider's point nearest the sphere's centre (the centre itself when it lies inside), the unit
// direction from that point toward the centre (zero when inside) and the distance between the two.
struct Hit {
    ColliderId collider = 0;
    BodyId body;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

// A trigger and another collider that began or stopped overlapping. When both are triggers, `trigger`
// is the one with the smaller id.
struct TriggerPair {
    ColliderId trigger = 0;
    ColliderId other = 0;
    friend auto operator<=>(const TriggerPair&, const TriggerPair&) = default;
};

struct ContactPoint {
    glm::vec3 point{0.0f};    // on the surface of collider b
    glm::vec3 normal{0.0f};   // unit, from b toward a
    float separation = 0.0f;  // negative while the two interpenetrate
};

// Two solid colliders that began touching in the last step; a < b.
struct ContactEvent {
    ColliderId a = 0;
    ColliderId b = 0;
    BodyId body_a;
    BodyId body_b;
    glm::vec3 relative_velocity{0.0f};  // velocity of a's body minus b's, as the step began
    std::uint32_t first_point = 0;      // into PhysicsWorld::contact_points()
    std::uint32_t point_count = 0;
};

}  // namespace engine::physics
