#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/physics/collision_matrix.hpp"
#include "engine/physics/physics_types.hpp"

namespace engine::physics {

// Rigid bodies with box, sphere and capsule colliders, trigger volumes, contacts and queries.
//
// A body owns any number of colliders, each named by a ColliderId that is unique in the world. Solid
// colliders give the body its shape; triggers only report overlaps. step() runs exactly one fixed step;
// the caller decides how many run per frame. After a step the trigger and contact events of that step
// are readable until the next one, in id order. The same calls in the same order give bit-identical
// results.
//
// Which pairs are tested: a static body meets nothing static; a kinematic body touches only dynamic
// bodies but enters triggers of any kind, and its triggers see everything; colliders of one body never
// meet each other; and the collision matrix must allow the two colliders' layers.
class PhysicsWorld {
  public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void set_gravity(glm::vec3 gravity);
    glm::vec3 gravity() const;

    const CollisionMatrix& collision_matrix() const;
    void set_layers_collide(int layer_a, int layer_b, bool collide);

    BodyId create_body(const BodyDesc& desc);
    // A body with its first collider, put into the world once (a scene's thousands of fixed
    // colliders each make one); the collider is left out when its id is taken.
    BodyId create_body(const BodyDesc& desc, const ColliderDesc& collider);
    // Destroys the body's colliders too (their overlaps end as if switched off).
    void destroy_body(BodyId body);
    bool alive(BodyId body) const;
    std::size_t body_count() const;

    // False when the body is not alive or the id is taken.
    bool add_collider(BodyId body, const ColliderDesc& desc);
    void remove_collider(ColliderId id);
    bool has_collider(ColliderId id) const;
    // The collider's description as it stands now, or null.
    const ColliderDesc* collider(ColliderId id) const;
    BodyId collider_body(ColliderId id) const;

    // Each takes effect at once, for queries too. Switching a collider off (or making it solid) ends its
    // trigger overlaps: their exits come with the next step's events.
    void set_collider_shape(ColliderId id, const Shape& shape);
    void set_collider_enabled(ColliderId id, bool enabled);
    void set_collider_trigger(ColliderId id, bool trigger);
    void set_collider_layer(ColliderId id, int layer);
    void set_collider_local_pose(ColliderId id, glm::vec3 position, glm::quat rotation);

    BodyKind kind(BodyId body) const;
    // Switches a non-static body between kinematic and dynamic.
    void set_kinematic(BodyId body, bool kinematic);
    float mass(BodyId body) const;
    void set_mass(BodyId body, float mass);
    float drag(BodyId body) const;
    void set_drag(BodyId body, float drag);
    float angular_drag(BodyId body) const;
    void set_angular_drag(BodyId body, float drag);
    bool use_gravity(BodyId body) const;
    void set_use_gravity(BodyId body, bool use_gravity);
    void set_freeze_rotation(BodyId body, bool freeze);

    glm::vec3 position(BodyId body) const;
    glm::quat rotation(BodyId body) const;
    // Places the body at once, with no velocity from the jump.
    void set_pose(BodyId body, glm::vec3 position, glm::quat rotation);
    // Kinematic bodies: places the body and gives it, for the next step, the velocity that covers the move
    // from where the last step left it, so it pushes what it meets. Other kinds: as set_pose.
    void move_kinematic(BodyId body, glm::vec3 position, glm::quat rotation);

    glm::vec3 velocity(BodyId body) const;
    void set_velocity(BodyId body, glm::vec3 velocity);
    glm::vec3 angular_velocity(BodyId body) const;
    void set_angular_velocity(BodyId body, glm::vec3 velocity);
    bool sleeping(BodyId body) const;

    // Dynamic bodies only; others ignore forces.
    void add_force(BodyId body, glm::vec3 force, ForceMode mode);
    // Pushes the body away from `center`: the direction runs from `center` lowered by `upwards_modifier`
    // to the body's centre; the amount is force * (1 - distance / radius) within radius of `center` and
    // nothing beyond it. A radius of 0 gives the full force at any distance.
    void add_explosion_force(BodyId body, float force, glm::vec3 center, float radius, float upwards_modifier,
                             ForceMode mode);

    void step(float dt);
    std::uint64_t steps_run() const;

    // For the joints (engine/physics/joints.cpp): the Bullet dynamics world and a body's Bullet rigid
    // body, opaque here, or null. Destroying a body takes the constraints that use it out of the
    // world; their owners delete them.
    void* native_world();
    void* native_body(BodyId body);

    // Hands over the exits that switching off or removing `id` queued for the next step, so the caller
    // can report them at once instead; they are then left out of that step's events.
    void take_pending_exits(ColliderId id, std::vector<TriggerPair>& out);

    // Events of the last step.
    std::span<const TriggerPair> trigger_enters() const;
    std::span<const TriggerPair> trigger_exits() const;
    std::span<const ContactEvent> contact_begins() const;
    std::span<const ContactPoint> contact_points(const ContactEvent& event) const;

    // Nearest collider a ray meets within max_distance. The direction need not be unit length; a zero
    // direction meets nothing. A ray that starts inside a collider does not meet it.
    std::optional<Hit> raycast(glm::vec3 origin, glm::vec3 direction, float max_distance,
                               QueryFilter filter = {}) const;
    // Every collider the ray meets, nearest first (equal distances by collider id); `out` is replaced.
    void raycast_all(glm::vec3 origin, glm::vec3 direction, float max_distance, std::vector<Hit>& out,
                     QueryFilter filter = {}) const;
    // Every collider within the sphere, by collider id; `out` is replaced.
    void overlap_sphere(glm::vec3 center, float radius, std::vector<Hit>& out, QueryFilter filter = {}) const;
    // The colliders within the sphere with the smallest ids, at most buffer.size() of them, by id. Returns
    // how many were written; allocates nothing.
    std::size_t overlap_sphere(glm::vec3 center, float radius, std::span<Hit> buffer,
                               QueryFilter filter = {}) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::physics
