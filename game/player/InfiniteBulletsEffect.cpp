/*
 * Registers the effect with its hero field; the behaviour comes from HeroGuardEffect.
 */
#include "game/player/InfiniteBulletsEffect.hpp"

#include "engine/core/registrar.hpp"

namespace game {

void register_InfiniteBulletsEffect() {
    engine::register_component<InfiniteBulletsEffect>("InfiniteBulletsEffect").HC_FIELD(hero);
}

}  // namespace game
