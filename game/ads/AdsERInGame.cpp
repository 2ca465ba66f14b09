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
        .HC_FIELD(OnRewardGranted)
        .HC_FIELD(OnRewardSkipped)
        .HC_FIELD(OnRewardUnavailable)
        .HC_OP(RaiseRewardGranted)
        .HC_OP(RaiseRewardSkipped)
        .HC_OP(RaiseRewardUnavailable);
}

}  // namespace game
