/*
 * Passes a trigger entry on to OnEnter when the entering collider's object is tagged Player, and
 * ignores other entries.
 */
#include "game/session/trigger.hpp"

#include "engine/core/registrar.hpp"
#include "engine/physics/physics.hpp"

namespace game {

void trigger::on_trigger_enter(engine::Collider& other) {
    if (other.game_object().compare_tag("Player")) OnEnter.invoke();
}

void register_trigger() {
    engine::register_component<trigger>("trigger").HC_FIELD(OnEnter);
}

}  // namespace game
