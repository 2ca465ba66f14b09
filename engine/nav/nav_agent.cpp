/*
 * Passes a scene object's movement requests on to the crowd agent that stands for it. on_enable()
 * looks up the world's NavigationSystem and attaches to it; from then on calls reach the crowd
 * through system_ and id_, and without a system the queries return false, zero or nothing.
 * Disabling keeps the crowd agent and its id, while destroying removes it.
 */
#include "engine/nav/nav_agent.hpp"

#include "engine/core/registrar.hpp"
#include "engine/nav/navigation_system.hpp"

namespace engine {

NavAgentParams nav_agent::params() const {
    return {speed, acceleration, angular_speed, stopping_distance, radius, height, avoidance};
}

void nav_agent::push_params() {
    // Without a system or an id the new value just stays in the field.
    if (!system_ || !id_) return;
    applied_ = params();
    system_->crowd().set_params(id_, applied_);
}

bool nav_agent::set_destination(Vec3 target) {
    if (!system_ || !id_ || !is_active_and_enabled()) return false;
    return system_->crowd().set_destination(id_, target);
}

bool nav_agent::set_destination(GameObject* target) {
    return target && set_destination(target->position());
}

float nav_agent::remaining_distance() const {
    // The crowd answers 0 for an id it does not know, so only the system needs a check here.
    return system_ ? system_->crowd().remaining_distance(id_) : 0.0f;
}

bool nav_agent::warp(Vec3 position) {
    if (!system_ || !id_) return false;
    const bool placed = system_->crowd().warp(id_, position);
    // A disabled agent's object stays where it is: the crowd just notes the position and reports
    // whether the mesh is near it.
    if (placed && is_active_and_enabled()) {
        // Uses the crowd's position, which was snapped to the mesh and may differ from the one
        // asked for.
        game_object().set_position(system_->crowd().position(id_));
        written_position_ = game_object().position();
    }
    return placed;
}

bool nav_agent::warp(GameObject* target) {
    return target && warp(target->position());
}

void nav_agent::stop() {
    if (system_) system_->crowd().stop(id_);
}

// The crowd also scales down a velocity above the new cap: an agent moving at 3.5 that is set to 1
// drops to 1 immediately.
void nav_agent::set_speed(float value) {
    speed = value;
    push_params();
}

void nav_agent::set_acceleration(float value) {
    acceleration = value;
    push_params();
}

void nav_agent::set_angular_speed(float value) {
    angular_speed = value;
    push_params();
}

void nav_agent::set_stopping_distance(float value) {
    stopping_distance = value;
    push_params();
}

bool nav_agent::on_mesh() const {
    return system_ && system_->crowd().on_mesh(id_);
}

bool nav_agent::has_path() const {
    return system_ && system_->crowd().has_path(id_);
}

std::optional<Vec3> nav_agent::destination() const {
    return system_ ? system_->crowd().destination(id_) : std::nullopt;
}

Vec3 nav_agent::velocity() const {
    return system_ ? system_->crowd().velocity(id_) : Vec3(0.0f);
}

void nav_agent::on_enable() {
    system_ = world().service<NavigationSystem>();
    if (system_) system_->attach(*this);
}

void nav_agent::on_disable() {
    // The crowd forgets the destination here, so an agent enabled again needs a new one.
    if (system_) system_->crowd().set_enabled(id_, false);
}

void nav_agent::on_destroy() {
    if (system_) system_->crowd().remove_agent(id_);
    id_ = {};
}

void register_nav_agent() {
    register_component<nav_agent>("nav_agent")
        .HC_FIELD(speed)
        .HC_FIELD(acceleration)
        .HC_FIELD(angular_speed)
        .HC_FIELD(stopping_distance)
        .HC_FIELD(radius)
        .HC_FIELD(height)
        .HC_FIELD(avoidance)
        .op("set_destination", overload<GameObject*>(&nav_agent::set_destination))
        .op("warp", overload<GameObject*>(&nav_agent::warp))
        .HC_OP(stop)
        .HC_OP(set_speed)
        .HC_OP(set_acceleration)
        .HC_OP(set_angular_speed)
        .HC_OP(set_stopping_distance);
}

}  // namespace engine
