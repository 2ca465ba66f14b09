/*
 * Deals the shockwave's damage whenever the component is enabled; Shockwave::hit schedules
 * applyForce by name, which then pushes the bodies around.
 */
#include "game/player/RageExplosion.hpp"

#include "engine/core/registrar.hpp"
#include "game/player/Shockwave.hpp"

namespace game {

void RageExplosion::on_enable() {
    Shockwave::hit(*this, damage, found_);
}

void RageExplosion::applyForce() {
    Shockwave::push(*this, found_);
}

void register_RageExplosion() {
    engine::register_component<RageExplosion>("RageExplosion").HC_OP(applyForce);
}

}  // namespace game
