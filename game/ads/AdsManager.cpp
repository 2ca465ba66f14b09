/*
 * Polls four saved flags each frame and turns each one that reads 1 into an advert call. update()
 * hands the placement's configured AdCompany to showAds(), which chooses between the rewarded
 * video and an interstitial, with InterstitialAdScene as the fallback for one kind. Requesters and
 * manager share just the flags, so a request carries no answer back.
 */
#include "game/ads/AdsManager.hpp"

#include "engine/ads/ads.hpp"
#include "engine/core/registrar.hpp"
#include "game/ads/InterstitialAdScene.hpp"
#include "game/ads/adverts_removed.hpp"
#include "game/ads/menu_ads.hpp"
#include "game/common/saved_prefs.hpp"

namespace game {

namespace {

// The shared result handlers of the two placements: the result changes nothing here (the reward
// side listens to the advert service itself, see AdsRewardRelay).
void HandleShowResult(engine::ShowResult) {}
void HandleRewardShowResult(engine::ShowResult) {}

}  // namespace

void AdsManager::start() {
    // A duplicate marked for removal by Singleton::awake() must stop here, or it would wipe flags
    // that the surviving manager has yet to serve.
    if (singleton_removed()) return;
    auto& p = prefs(world());
    p.set_int(keys::adss_gameover, 0);
    p.set_int(keys::adss_pause, 0);
    p.set_int(keys::adss_clear, 0);
    p.set_int(keys::adss_rewardVideo, 0);
    // Replaces whatever the scene stored in this field; showAds() checks the handle, so finding no
    // holder is allowed.
    interstitialAdScene = get_component<InterstitialAdScene>();
}

void AdsManager::update() {
    if (singleton_removed()) return;
    auto& p = prefs(world());
    if (p.get_int(keys::adss_gameover) == 1) {
        showAds(gameOverAd);
        // Cleared whether or not an advert appeared: a request made while the service is not ready
        // is dropped, not retried next frame.
        p.set_int(keys::adss_gameover, 0);
    }
    if (p.get_int(keys::adss_clear) == 1) {
        showAds(levelClearAd);
        p.set_int(keys::adss_clear, 0);
    }
    if (p.get_int(keys::adss_pause) == 1) {
        showAds(pauseAd);
        p.set_int(keys::adss_pause, 0);
    }
    if (p.get_int(keys::adss_rewardVideo) == 1) {
        // The kind comes from the rewardVideo field, which defaults to AdmobInter. It has to be
        // KilnRewardVideo for the "rewardedVideo" placement to be used, the one AdsRewardRelay
        // listens for.
        showAds(rewardVideo);
        p.set_int(keys::adss_rewardVideo, 0);
    }
}

void AdsManager::showAds(AdCompany gamePlayAd) {
    switch (gamePlayAd) {
        case AdCompany::KilnRewardVideo:
            ShowKilnRewardVideo();
            break;
        case AdCompany::KilnVideo:
            if (interstitials_removed(world())) break;
            // The fallback is tried only when the service is absent or not ready. A video that
            // fails after show() has already returned true here.
            if (!ShowKilnADS())
                if (auto* holder = interstitialAdScene.get()) holder->ShowInterstitial();
            break;
        // Uses the same service call as KilnVideo, but without the fallback.
        case AdCompany::AdmobInter:
            if (!interstitials_removed(world())) ShowKilnADS();
            break;
        default:
            world().log().info("Error");
            break;
    }
}

bool AdsManager::ShowKilnADS() {
    engine::AdvertisingService* ads = engine::advertising(world());
    if (!ads || !ads->is_ready()) return false;
    engine::ShowOptions options;
    options.result_callback = HandleShowResult;
    ads->show("video", options);
    return true;
}

bool AdsManager::ShowKilnRewardVideo() {
    engine::AdvertisingService* ads = engine::advertising(world());
    if (!ads || !ads->is_ready()) return false;
    engine::ShowOptions options;
    options.result_callback = HandleRewardShowResult;
    ads->show("rewardedVideo", options);
    return true;
}

// Queues a pause request for update() to serve, where the two Show operations call the service
// directly.
void AdsManager::showKiln() {
    prefs(world()).set_int(keys::adss_pause, 1);
}

void register_AdsManager() {
    engine::register_enum<AdsManager::AdCompany>(
        "AdsManager.AdCompany", {{"AdmobInter", AdsManager::AdCompany::AdmobInter},
                                 {"KilnVideo", AdsManager::AdCompany::KilnVideo},
                                 {"KilnRewardVideo", AdsManager::AdCompany::KilnRewardVideo}});
    engine::register_component<AdsManager>("AdsManager")
        .HC_FIELD(pauseAd)
        .HC_FIELD(gameOverAd)
        .HC_FIELD(levelClearAd)
        .HC_FIELD(rewardVideo)
        .HC_FIELD(MenuAds)
        .HC_FIELD(interstitialAdScene)
        .HC_FIELD(Persistent)
        .HC_OP(ShowKilnADS)
        .HC_OP(ShowKilnRewardVideo)
        .HC_OP(showKiln)
        .HC_OP(Touch);
}

}  // namespace game
