/*
 * Fires OnPlayerEnter on each entry of a collider whose own object is tagged Player, and ignores
 * other colliders.
 */
#include "game/session/test.hpp"

#include "engine/core/registrar.hpp"
#include "engine/physics/physics.hpp"

namespace game {

void test::on_trigger_enter(engine::Collider& other) {
    if (other.game_object().compare_tag("Player")) OnPlayerEnter.invoke();
}

void register_test() {
    engine::register_component<test>("test").HC_FIELD(OnPlayerEnter);
}

}  // namespace game
