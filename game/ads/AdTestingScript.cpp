/*
 * Turns button presses on a test screen into advert requests by writing 1 to saved preference
 * keys. No advert service is called here: AdsManager::update() polls four of these keys and sets
 * them back to 0, so a press needs a running manager to have an effect.
 */
#include "game/ads/AdTestingScript.hpp"

#include "engine/core/registrar.hpp"
#include "engine/scene/scene_manager.hpp"
#include "game/common/saved_prefs.hpp"

namespace game {

void AdTestingScript::start() {
    auto& p = prefs(world());
    // Clears old requests, since a 1 left in the saved preferences looks the same as a new press.
    p.set_int(keys::adss_gameover, 0);
    p.set_int(keys::adss_pause, 0);
    p.set_int(keys::adss_clear, 0);
    p.set_int(keys::adss_rewardVideo, 0);
    p.set_int(keys::adss_HeyzapInter, 0);
    p.set_int(keys::adss_HeyzapVedio, 0);
}

void AdTestingScript::Kiln() {
    prefs(world()).set_int(keys::adss_gameover, 1);
}
void AdTestingScript::KilnReward() {
    prefs(world()).set_int(keys::adss_rewardVideo, 1);
}
// Raises the pause key, so the advert that follows depends on the manager's pauseAd setting, not
// on this name.
void AdTestingScript::Chartboost() {
    prefs(world()).set_int(keys::adss_pause, 1);
}
void AdTestingScript::Admob() {
    prefs(world()).set_int(keys::adss_clear, 1);
}
void AdTestingScript::HeyzapInter() {
    prefs(world()).set_int(keys::adss_HeyzapInter, 1);
}
void AdTestingScript::HeyzapVideo() {
    prefs(world()).set_int(keys::adss_HeyzapVedio, 1);
}
void AdTestingScript::NextScene() {
    world().service<engine::SceneManager>()->load(1, engine::LoadMode::single);
}

void register_AdTestingScript() {
    engine::register_component<AdTestingScript>("AdTestingScript")
        .HC_OP(Kiln)
        .HC_OP(KilnReward)
        .HC_OP(Chartboost)
        .HC_OP(Admob)
        .HC_OP(HeyzapInter)
        .HC_OP(HeyzapVideo)
        .HC_OP(NextScene);
}

}  // namespace game
