/*
 * Toggles one object from a repeating timer: BlowUp flips isShow and applies it, so with the
 * default false the first call shows it.
 */
#include "game/player/RagePowerHit.hpp"

#include "engine/core/registrar.hpp"

namespace game {

void RagePowerHit::start() {
    invoke_repeating("BlowUp", 1.0f, 0.5f);
}

void RagePowerHit::BlowUp() {
    isShow = !isShow;
    if (engine::GameObject* p = power.get()) p->set_active(isShow);
}

void register_RagePowerHit() {
    engine::register_component<RagePowerHit>("RagePowerHit").HC_FIELD(power).HC_FIELD(isShow).HC_OP(BlowUp);
}

}  // namespace game
