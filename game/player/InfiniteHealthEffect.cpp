/*
 * Registers the effect with its hero field; the behaviour comes from HeroGuardEffect.
 */
#include "game/player/InfiniteHealthEffect.hpp"

#include "engine/core/registrar.hpp"

namespace game {

void register_InfiniteHealthEffect() {
    engine::register_component<InfiniteHealthEffect>("InfiniteHealthEffect").HC_FIELD(hero);
}

}  // namespace game
