/*
 * Passes button presses on to the hero's components, which start() finds through the "Player" tag.
 * RagePower() spends isPowerFull, and PowerButton sets it again when its recharge ends, so presses
 * in between do nothing.
 */
#include "game/player/PlayerManager.hpp"

#include "engine/core/registrar.hpp"
#include "game/player/ExternalFunctions.hpp"
#include "game/player/PowerButton.hpp"

namespace game {

void PlayerManager::start() {
    Player = world().find_with_tag("Player");
    if (engine::GameObject* p = Player.get()) {
        ThirdPersonController = p->get_component<engine::hero_controller>();
        externalFunctions = p->get_component<ExternalFunctions>();
    }
}

void PlayerManager::RagePower() {
    if (!isPowerFull) return;
    if (ExternalFunctions* f = externalFunctions.get()) f->PowerButton();
    // Cleared before startFunc(): with seconds at 0 the recharge never waits, and clearing the
    // flag afterwards could overwrite its true.
    isPowerFull = false;
    if (PowerButton* b = powerButton.get()) b->startFunc();
}

void PlayerManager::GlidingCancel() {
    if (engine::hero_controller* c = ThirdPersonController.get()) c->CancelGliding();
}

void register_PlayerManager() {
    engine::register_component<PlayerManager>("PlayerManager")
        .HC_FIELD(Player)
        .HC_FIELD(ThirdPersonController)
        .HC_FIELD(externalFunctions)
        .HC_FIELD(isPowerFull)
        .HC_FIELD(powerButton)
        .HC_OP(RagePower)
        .HC_OP(GlidingCancel);
}

}  // namespace game
