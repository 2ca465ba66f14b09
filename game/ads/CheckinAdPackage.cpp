/*
 * Writes advert requests into saved preference keys from a second test screen. Four of its five
 * keys are the ones AdsManager::update() polls, so those presses are served with the kind
 * configured for the placement they raise, whatever the button is called.
 */
#include "game/ads/CheckinAdPackage.hpp"

#include "engine/core/registrar.hpp"
#include "game/common/saved_prefs.hpp"

namespace game {

// Resets all five keys before any button is used, so a press is a change from 0 to 1 and not a
// leftover value.
void CheckinAdPackage::start() {
    auto& p = prefs(world());
    p.set_int(keys::adss_gameover, 0);
    p.set_int(keys::adss_pause, 0);
    p.set_int(keys::adss_clear, 0);
    p.set_int(keys::adss_rewardVideo, 0);
    p.set_int(keys::adss_AdColonyReward, 0);
}

void CheckinAdPackage::ShowKilnAd() {
    prefs(world()).set_int(keys::adss_gameover, 1);
}
void CheckinAdPackage::ShowKilnRewardAd() {
    prefs(world()).set_int(keys::adss_rewardVideo, 1);
}
void CheckinAdPackage::ShowChartboost() {
    prefs(world()).set_int(keys::adss_clear, 1);
}
void CheckinAdPackage::AdmobAd() {
    prefs(world()).set_int(keys::adss_pause, 1);
}
void CheckinAdPackage::ShowAdColony() {
    prefs(world()).set_int(keys::adss_AdColonyReward, 1);
}
void CheckinAdPackage::ShowHeyzapInter() {}
void CheckinAdPackage::ShowHeyzapVedio() {}

void register_CheckinAdPackage() {
    engine::register_component<CheckinAdPackage>("CheckinAdPackage")
        .HC_OP(ShowKilnAd)
        .HC_OP(ShowKilnRewardAd)
        .HC_OP(ShowChartboost)
        .HC_OP(AdmobAd)
        .HC_OP(ShowAdColony)
        .HC_OP(ShowHeyzapInter)
        .HC_OP(ShowHeyzapVedio);
}

}  // namespace game
