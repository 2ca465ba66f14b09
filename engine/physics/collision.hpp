#pragma once
#include <span>

#include "engine/core/math.hpp"
#include "engine/physics/physics_types.hpp"

namespace engine {

class Collider;
class GameObject;
class body;

// What a contact-begin step receives: the collider it met and how.
struct Collision {
    Collider* collider = nullptr;       // the other collider
    Collider* this_collider = nullptr;  // the receiver's own collider in the contact
    // The other body's velocity minus this one's as the step began (static colliders count as still).
    Vec3 relative_velocity{0.0f};
    // Points on the contact, each with its normal pointing from the other collider toward this one.
    std::span<const physics::ContactPoint> contacts;

    GameObject* game_object() const;  // the other collider's object
    body* rigidbody() const;          // the other collider's body, or null
};

}  // namespace engine
