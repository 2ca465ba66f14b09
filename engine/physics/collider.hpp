#pragma once
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/physics/physics_types.hpp"

namespace engine {

class body;
class PhysicsSystem;

// The common base of box_collider, sphere_collider and capsule_collider. A collider belongs to the
// nearest enabled body on its object or above it, and is static when there is none. Its object's layer
// is its layer, its object's scale stretches it.
//
// The setters take effect at once, queries included; fields written directly take effect at the next
// physics step. Switching a collider off, or destroying it, ends its trigger overlaps at once: the exit
// steps run there and then, with the collider still readable.
class Collider : public Component, public TransformWatcher {
  public:
    Vec3 center{0.0f};
    bool trigger = false;

    void set_center(Vec3 value);
    void set_trigger(bool value);

    // The body this collider is part of, or null for a static collider.
    body* attached_body() const { return owner_; }
    physics::ColliderId collider_id() const { return id_; }
    bool in_simulation() const { return attached_; }

    void on_enable();
    void on_disable();
    void on_destroy();
    void transform_changed(GameObject&) override { moved_ = true; }

  protected:
    // The geometry from the derived collider's fields (without the object's scale).
    virtual physics::Shape shape() const = 0;
    void shape_changed();

  private:
    friend class PhysicsSystem;
    friend class body;
    PhysicsSystem* system() const;

    physics::ColliderId id_ = 0;
    bool attached_ = false;
    bool needs_attach_ = false;  // lost its body; joins the right one at the next step
    body* owner_ = nullptr;
    physics::BodyId static_body_;
    // What the simulation was last given, to notice direct field writes.
    physics::Shape applied_shape_;
    bool applied_trigger_ = false;
    int applied_layer_ = 0;
    Vec3 applied_local_position_{0.0f};
    Quat applied_local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    uint32_t seen_version_ = 0;
    // While it is in the simulation it watches its object: a step reads the object only when it
    // was told of a move, or the world counted a change watchers are not told of, since it last
    // looked.
    void watch(bool on);
    bool watching_ = false;
    bool moved_ = false;
    uint32_t seen_unwatched_ = 0;
};

}  // namespace engine
