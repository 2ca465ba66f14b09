/*
 * Registers the component with its single operation, the empty TrailsOff().
 */
#include "game/player/DummyScript.hpp"

#include "engine/core/registrar.hpp"

namespace game {

void register_DummyScript() {
    engine::register_component<DummyScript>("DummyScript").HC_OP(TrailsOff);
}

}  // namespace game
