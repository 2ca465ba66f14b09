/*
 * Copies the target's position but not its rotation; while the target is missing, the object stays
 * where it was.
 */
#include "game/world/fogWithHero.hpp"

#include "engine/core/registrar.hpp"

namespace game {

void fogWithHero::update() {
    if (engine::GameObject* t = target.get()) game_object().set_position(t->position());
}

void register_fogWithHero() {
    engine::register_component<fogWithHero>("fogWithHero").HC_FIELD(target);
}

}  // namespace game
