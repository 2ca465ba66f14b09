/*
 * Shows the object in more when a collider tagged Player enters the zone; nothing here hides it
 * again when the collider leaves.
 */
#include "game/session/showOthers.hpp"

#include "engine/core/registrar.hpp"
#include "engine/physics/physics.hpp"
#include "game/common/objects.hpp"

namespace game {

void showOthers::on_trigger_enter(engine::Collider& other) {
    if (other.game_object().compare_tag("Player")) set_shown(more, true);
}

void register_showOthers() {
    engine::register_component<showOthers>("showOthers").HC_FIELD(more);
}

}  // namespace game
