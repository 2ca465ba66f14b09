#pragma once
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/physics/physics_types.hpp"

namespace engine {

class Collider;
class PhysicsSystem;

// A rigid body: the colliders on its object and below it (down to the next body) move with it. A
// dynamic body's pose is the simulation's and is written to its object after each physics step; a
// kinematic body follows its object, pushing what it meets. Moving a dynamic body's object places the
// body there.
//
// The setters take effect at once; fields written directly take effect at the next physics step.
class body : public Component {
  public:
    float mass = 1.0f;
    float drag = 0.0f;  // each physics step: velocity *= 1 / (1 + drag * step)
    bool kinematic = false;
    bool use_gravity = true;
    bool freeze_rotation = false;  // contacts never turn the body (characters)

    void set_mass(float value);
    void set_drag(float value);
    void set_kinematic(bool value);
    void set_use_gravity(bool value);
    void set_freeze_rotation(bool value);

    // Dynamic bodies only; forces wait for the next physics step, impulses and velocity changes act at once.
    void add_force(Vec3 force, physics::ForceMode mode = physics::ForceMode::force);
    // Pushes the body away from `center`: force * (1 - distance / radius) within radius, along the line
    // from `center` lowered by `upwards_modifier` to the body.
    void add_explosion_force(float force, Vec3 center, float radius, float upwards_modifier = 0.0f,
                             physics::ForceMode mode = physics::ForceMode::force);

    Vec3 velocity() const;
    void set_velocity(Vec3 value);
    Vec3 angular_velocity() const;
    void set_angular_velocity(Vec3 value);
    bool sleeping() const;
    bool in_simulation() const { return id_.valid(); }

    void on_enable();
    void on_disable();
    void on_destroy();

  private:
    friend class PhysicsSystem;
    friend class Collider;
    PhysicsSystem* system() const;
    void push_fields();

    PhysicsSystem* system_ = nullptr;
    physics::BodyId id_;
    std::vector<Collider*> colliders_;
    float applied_mass_ = 1.0f;
    float applied_drag_ = 0.0f;
    bool applied_kinematic_ = false;
    bool applied_use_gravity_ = true;
    bool applied_freeze_rotation_ = false;
    uint32_t seen_version_ = 0;
    Vec3 written_position_{0.0f};  // the pose last given to or taken from the object
    Quat written_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

void register_body();

}  // namespace engine
