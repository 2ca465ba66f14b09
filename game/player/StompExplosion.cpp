/*
 * Hits on being enabled and pushes from applyForce, which Shockwave::hit schedules by name; the
 * push searches the sphere again instead of reusing the first result.
 */
#include "game/player/StompExplosion.hpp"

#include "engine/core/registrar.hpp"
#include "game/player/Shockwave.hpp"

namespace game {

void StompExplosion::on_enable() {
    Shockwave::hit(*this, damage, found_);
}

void StompExplosion::applyForce() {
    Shockwave::push(*this, found_);
}

void register_StompExplosion() {
    engine::register_component<StompExplosion>("StompExplosion").HC_OP(applyForce);
}

}  // namespace game
