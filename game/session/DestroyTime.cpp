/*
 * Schedules Destroy by name when the component starts; that call removes the whole object, not
 * just this component.
 */
#include "game/session/DestroyTime.hpp"

#include "engine/core/registrar.hpp"

namespace game {

void DestroyTime::start() {
    invoke("Destroy", 5);
}

void DestroyTime::Destroy() {
    world().destroy(&game_object());
}

void register_DestroyTime() {
    engine::register_component<DestroyTime>("DestroyTime").HC_OP(Destroy);
}

}  // namespace game
