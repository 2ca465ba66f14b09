/*
 * Writes 1 to a placement's flag and returns at once; AdsManager::update() later serves and clears
 * it. The flag is set, not counted, so two calls before that poll ask for one advert.
 */
#include "game/ads/adsController.hpp"

#include "engine/core/registrar.hpp"
#include "game/common/saved_prefs.hpp"

namespace game {

void adsController::pauseAd() {
    prefs(world()).set_int(keys::adss_pause, 1);
}
void adsController::levelClear() {
    prefs(world()).set_int(keys::adss_clear, 1);
}
void adsController::gameOver() {
    prefs(world()).set_int(keys::adss_gameover, 1);
}
void adsController::rewardVideo() {
    prefs(world()).set_int(keys::adss_rewardVideo, 1);
}

void register_adsController() {
    engine::register_component<adsController>("adsController")
        .HC_OP(pauseAd)
        .HC_OP(levelClear)
        .HC_OP(gameOver)
        .HC_OP(rewardVideo);
}

}  // namespace game
