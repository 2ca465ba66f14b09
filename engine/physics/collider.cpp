/*
 * Ties colliders to the PhysicsSystem service: enabling attaches, disabling detaches and stops the
 * transform watching, and a setter on an attached collider asks for an update. It also resolves a
 * Collision to its object and body, or null without a collider.
 */
#include "engine/physics/collider.hpp"

#include "engine/core/world.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/collision.hpp"
#include "engine/physics/physics_system.hpp"

namespace engine {

PhysicsSystem* Collider::system() const {
    return world().service<PhysicsSystem>();
}

void Collider::set_center(Vec3 value) {
    center = value;
    shape_changed();
}

void Collider::set_trigger(bool value) {
    trigger = value;
    shape_changed();
}

void Collider::shape_changed() {
    if (!attached_) return;
    if (PhysicsSystem* s = system()) s->update_collider(*this);
}

void Collider::watch(bool on) {
    // Keeps adding and removing paired, so on_destroy after on_disable does not remove the watcher
    // twice.
    if (on == watching_) return;
    watching_ = on;
    if (on)
        game_object().add_transform_watcher(this);
    else
        game_object().remove_transform_watcher(this);
}

void Collider::on_enable() {
    if (PhysicsSystem* s = system()) s->attach(*this);
}

void Collider::on_disable() {
    // Cancels a pending attach, which would otherwise outlast the disabling.
    needs_attach_ = false;
    if (PhysicsSystem* s = system()) s->detach(*this, true);
    watch(false);
}

void Collider::on_destroy() {
    on_disable();
}

GameObject* Collision::game_object() const {
    return collider ? &collider->game_object() : nullptr;
}
body* Collision::rigidbody() const {
    return collider ? collider->attached_body() : nullptr;
}

}  // namespace engine
