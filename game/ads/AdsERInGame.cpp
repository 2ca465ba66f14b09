#include "game/ads/AdsERInGame.hpp"

#include "engine/core/registrar.hpp"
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
    engine::register_component<AdsERInGame>("AdsERInGame")
        .field("OnRewardGranted", &AdsERInGame::OnRewardGranted)
        .field("OnRewardSkipped", &AdsERInGame::OnRewardSkipped)
        .field("OnRewardUnavailable", &AdsERInGame::OnRewardUnavailable)
        .op("RaiseRewardGranted", &AdsERInGame::RaiseRewardGranted)
        .op("RaiseRewardSkipped", &AdsERInGame::RaiseRewardSkipped)
        .op("RaiseRewardUnavailable", &AdsERInGame::RaiseRewardUnavailable);
}

}  // namespace game
