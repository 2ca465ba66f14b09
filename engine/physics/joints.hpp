#pragma once
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/physics/physics_types.hpp"

namespace engine {

class body;
class Collider;

// Joins the body on its object to `connected_body` (or, with none set, to a fixed point of the world)
// at `anchor`, given in the object's space. It forms at the first fixed step after it is switched on
// at which both bodies are in the simulation; their placement then is its rest pose. The two joined
// bodies do not collide with each other unless enable_collision is set. A joint whose partner is
// destroyed lets go for good.
class joint : public Component {
  public:
    Handle<body> connected_body;
    Vec3 anchor{0.0f};
    Vec3 axis{1.0f, 0.0f, 0.0f};            // in the object's space: the hinge axis, the twist axis
    Vec3 secondary_axis{0.0f, 1.0f, 0.0f};  // in the object's space, across `axis`
    bool enable_collision = false;

    void on_disable();
    void on_destroy();
    void fixed_update();

    // The constraint is in the simulation.
    bool formed() const { return constraint_ != nullptr; }

  protected:
    joint() = default;
    ~joint() override;
    // The Bullet constraint between the two rigid bodies (b null: the world) with the two frames,
    // all as opaque pointers: only joints.cpp sees Bullet.
    virtual void* make_constraint(void* a, void* b, const void* frame_a, const void* frame_b) const = 0;
    void* constraint() const { return constraint_; }
    void limits_changed();

  private:
    body* own_body() const;
    void form();
    void release();

    void* constraint_ = nullptr;
    physics::BodyId body_a_;
    physics::BodyId body_b_;
    Handle<Collider> key_a_;  // a collider of each body: how the simulation knows the body
    Handle<Collider> key_b_;
};

// Turns about `axis` only, between min_angle and max_angle (degrees, from the rest pose).
class hinge_joint : public joint {
  public:
    float min_angle = -45.0f;
    float max_angle = 45.0f;

    void set_limits(float min_degrees, float max_degrees);
    // Degrees from the rest pose about the axis; 0 while not formed.
    float angle() const;

  protected:
    void* make_constraint(void* a, void* b, const void* frame_a, const void* frame_b) const override;
};

// A ball joint with a cone: `axis` may swing away from its rest direction by up to swing_limit
// degrees toward secondary_axis and swing_limit_2 degrees across it, and twist about itself by up
// to twist_limit degrees either way. Shoulders, hips, the neck.
class cone_joint : public joint {
  public:
    float swing_limit = 45.0f;
    float swing_limit_2 = 45.0f;
    float twist_limit = 20.0f;

    void set_limits(float swing, float swing_2, float twist);

  protected:
    void* make_constraint(void* a, void* b, const void* frame_a, const void* frame_b) const override;
};

void register_joints();

}  // namespace engine
