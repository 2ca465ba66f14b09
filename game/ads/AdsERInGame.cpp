/*
 * Adds a listener at start() that captures the world pointer, not the component, and reads the
 * saved "Reward" when RaiseRewardGranted() runs.
 */
#include "game/ads/AdsERInGame.hpp"

#include "game/common/saved_prefs.hpp"

namespace game {

void AdsERInGame::start() {
    engine::World* w = &world();
    AddRewardGrantedListener([w] {
        const bool free_coins = prefs(*w).get_string("Reward") == "FreeCoins";
        (void)free_coins;
    });
}

void register_AdsERInGame() {
    auto r = engine::register_component<AdsERInGame>("AdsERInGame");
    register_responder_members(r);
}

}  // namespace game
