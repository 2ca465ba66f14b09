/*
 * Fills in collider and body descriptions for tests that drive PhysicsWorld directly; fields not
 * set keep the defaults of their description type.
 */
#pragma once
// Small builders shared by the physics tests.
#include "engine/physics/physics.hpp"

namespace engine::physics::test {

inline constexpr float dt = 1.0f / 60.0f;

// The caller picks the id and must keep it unique within a world, as hits are told apart by it.
inline ColliderDesc box(ColliderId id, glm::vec3 size, bool trigger = false, int layer = 0) {
    ColliderDesc d;
    d.id = id;
    d.shape.type = ShapeType::box;
    d.shape.size = size;
    d.trigger = trigger;
    d.layer = layer;
    return d;
}

inline ColliderDesc sphere(ColliderId id, float radius, bool trigger = false, int layer = 0) {
    ColliderDesc d;
    d.id = id;
    d.shape.type = ShapeType::sphere;
    d.shape.radius = radius;
    d.trigger = trigger;
    d.layer = layer;
    return d;
}

// Height includes the round ends: height 3 on axis 2 reaches 1.5 each way along z.
inline ColliderDesc capsule(ColliderId id, float radius, float height, int axis, bool trigger = false) {
    ColliderDesc d;
    d.id = id;
    d.shape.type = ShapeType::capsule;
    d.shape.radius = radius;
    d.shape.height = height;
    d.shape.axis = axis;
    d.trigger = trigger;
    return d;
}

inline BodyDesc body(BodyKind kind, glm::vec3 position, float mass = 1.0f) {
    BodyDesc d;
    d.kind = kind;
    d.position = position;
    d.mass = mass;
    return d;
}

// A body carrying one collider.
inline BodyId add(PhysicsWorld& world, const BodyDesc& b, const ColliderDesc& c) {
    // Returns the body's id; the collider goes by the id in its own description.
    const BodyId id = world.create_body(b);
    world.add_collider(id, c);
    return id;
}

inline const glm::quat identity{1.0f, 0.0f, 0.0f, 0.0f};

}  // namespace engine::physics::test
