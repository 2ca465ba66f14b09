/*
 * Carries a body's settings, forces and velocities to the simulation under its id. Setters store
 * the public field first and then call push_fields, so a value set outside the simulation stays in
 * the field. Enabling and disabling hand the body to the PhysicsSystem service, and do nothing
 * when the world has none.
 */
#include "engine/physics/body.hpp"

#include "engine/core/registrar.hpp"
#include "engine/physics/physics_system.hpp"

namespace engine {

PhysicsSystem* body::system() const {
    return world().service<PhysicsSystem>();
}

// Compares each of the five fields with its applied_ copy and sends those that differ, so set_drag
// also delivers a mass written directly before it. Outside the simulation the copies stay as they
// are.
void body::push_fields() {
    if (!in_simulation()) return;
    physics::PhysicsWorld& sim = system_->simulation();
    // The assignment updates the copy and is also the argument: with mass 2 and a copy of 1, both
    // the copy and the simulation get 2.
    if (mass != applied_mass_) sim.set_mass(id_, applied_mass_ = mass);
    if (drag != applied_drag_) sim.set_drag(id_, applied_drag_ = drag);
    if (use_gravity != applied_use_gravity_) sim.set_use_gravity(id_, applied_use_gravity_ = use_gravity);
    if (freeze_rotation != applied_freeze_rotation_)
        sim.set_freeze_rotation(id_, applied_freeze_rotation_ = freeze_rotation);
    if (kinematic != applied_kinematic_) sim.set_kinematic(id_, applied_kinematic_ = kinematic);
}

void body::set_mass(float value) {
    mass = value;
    push_fields();
}

void body::set_drag(float value) {
    drag = value;
    push_fields();
}

void body::set_kinematic(bool value) {
    kinematic = value;
    push_fields();
}

void body::set_freeze_rotation(bool value) {
    freeze_rotation = value;
    push_fields();
}

void body::set_use_gravity(bool value) {
    use_gravity = value;
    push_fields();
}

void body::add_force(Vec3 force, physics::ForceMode mode) {
    // A force given outside the simulation is dropped, not kept for later.
    if (in_simulation()) system_->simulation().add_force(id_, force, mode);
}

void body::add_explosion_force(float force, Vec3 center, float radius, float upwards_modifier,
                               physics::ForceMode mode) {
    if (in_simulation())
        system_->simulation().add_explosion_force(id_, force, center, radius, upwards_modifier, mode);
}

Vec3 body::velocity() const {
    return in_simulation() ? system_->simulation().velocity(id_) : Vec3(0.0f);
}

void body::set_velocity(Vec3 value) {
    // Nothing is stored here either: outside the simulation the value is lost and velocity() still
    // returns zero.
    if (in_simulation()) system_->simulation().set_velocity(id_, value);
}

Vec3 body::angular_velocity() const {
    return in_simulation() ? system_->simulation().angular_velocity(id_) : Vec3(0.0f);
}

void body::set_angular_velocity(Vec3 value) {
    if (in_simulation()) system_->simulation().set_angular_velocity(id_, value);
}

bool body::sleeping() const {
    return in_simulation() && system_->simulation().sleeping(id_);
}

void body::on_enable() {
    if (PhysicsSystem* s = system()) s->register_body(*this);
}

void body::on_disable() {
    // There is no in_simulation() test, so unregister_body is also called for a body without a
    // valid id.
    if (PhysicsSystem* s = system()) s->unregister_body(*this);
}

void body::on_destroy() {
    on_disable();
}

void register_body() {
    register_component<body>("body")
        .HC_FIELD(mass)
        .HC_FIELD(drag)
        .HC_FIELD(kinematic)
        .HC_FIELD(use_gravity)
        .HC_FIELD(freeze_rotation);
}

}  // namespace engine
