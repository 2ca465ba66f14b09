/*
 * Ties a vehicle component to TrafficControllerSystem: it joins when enabled, leaves when
 * disabled, and in between passes on field changes and moves. system_ is set only while the
 * vehicle is joined, so a notice outside that time is dropped; join reads the fields and the pose
 * afresh.
 */
#include "game/world/TrafficController.hpp"

#include "engine/core/world.hpp"
#include "game/world/TrafficControllerSystem.hpp"
#include "game/world/synced_field.hpp"

namespace game {

void TrafficController::on_enable() {
    system_ = world().service<TrafficControllerSystem>();
    if (system_) system_->join(*this);
}

void TrafficController::on_disable() {
    if (system_) system_->leave(*this);
    system_ = nullptr;
}

void TrafficController::changed() {
    if (system_) system_->refresh(*this);
}

void TrafficController::transform_changed(engine::GameObject&) {
    // moved_ stays set until a pass has read the new pose, so several moves in one frame queue the
    // vehicle once.
    if (system_ && !moved_) system_->moved(*this);
}

void register_TrafficController() {
    // The system works from copies of the synced fields; speed and startPoint are not copied, so
    // they are plain fields.
    auto r = engine::register_component<TrafficController>("TrafficController");
    synced_field(r, "nav", &TrafficController::nav);
    synced_field(r, "currentWaypoint", &TrafficController::currentWaypoint);
    synced_field(r, "totalWaypointPassed", &TrafficController::totalWaypointPassed);
    synced_field(r, "nextWaypointPassRadius", &TrafficController::nextWaypointPassRadius);
    synced_field(r, "lap", &TrafficController::lap);
    synced_field(r, "waypointsContainer", &TrafficController::waypointsContainer);
    synced_field(r, "wheels", &TrafficController::wheels);
    synced_field(r, "isTrafficJam", &TrafficController::isTrafficJam);
    r.HC_FIELD(speed).HC_FIELD(startPoint);
}

}  // namespace game
