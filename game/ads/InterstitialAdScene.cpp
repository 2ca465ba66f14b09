/*
 * Loads an interstitial at start() and requests another after a click or a close. The network's
 * callbacks drive the state: HandleOnAdLoaded() raises loaded, and ShowInterstitial() uses it up.
 * AdsManager calls ShowInterstitial() when its own video is not ready.
 */
#include "game/ads/InterstitialAdScene.hpp"

#include "engine/core/registrar.hpp"
#include "game/ads/adverts_removed.hpp"

namespace game {

void InterstitialAdScene::start() {
    RequestInterstitial();
}

void InterstitialAdScene::RequestInterstitial() {
    engine::InterstitialService* network = engine::interstitials(world());
    if (!network) return;
    interstitialAd = network->create_interstitial(adUnitId);
    interstitialAd->register_owner(game_object());
    // Callbacks reach this holder only while it lives.
    engine::Handle<InterstitialAdScene> self(this);
    // Wraps a member function without arguments in a callback that checks the handle first; the
    // load failure callback carries a text, so it is written out separately.
    auto call = [self](void (InterstitialAdScene::*fn)()) {
        return [self, fn] {
            if (auto* h = self.get()) (h->*fn)();
        };
    };
    engine::InterstitialCallbacks c;
    c.on_loaded = call(&InterstitialAdScene::HandleOnAdLoaded);
    c.on_failed_to_load = [self](const std::string& error) {
        if (auto* h = self.get()) h->HandleOnAdFailedToLoad(error);
    };
    c.on_impression = call(&InterstitialAdScene::HandleOnAdImpression);
    c.on_clicked = call(&InterstitialAdScene::HandleOnAdClicked);
    c.on_closed = call(&InterstitialAdScene::HandleOnAdClosed);
    c.on_activity_destroyed = call(&InterstitialAdScene::HandleOnAdActivityDestroyed);
    // Callbacks are set before load(), so a result reported straight away is not missed.
    interstitialAd->set_callbacks(std::move(c));
    interstitialAd->load();
}

void InterstitialAdScene::ShowInterstitial() {
    // A call with nothing loaded is dropped, not queued. The unlock is checked here as well as in
    // showAds() because this is also a registered operation that can be called directly.
    if (!loaded || interstitials_removed(world())) return;
    interstitialAd->show();
    // A second call before the next HandleOnAdLoaded() therefore does nothing.
    loaded = false;
}

void InterstitialAdScene::HandleOnAdLoaded() {
    world().log().info("Interstitial ad loaded.");
    loaded = true;
    closed = false;
}

// Starts no retry; a later RequestInterstitial() has to ask again.
void InterstitialAdScene::HandleOnAdFailedToLoad(const std::string& error) {
    world().log().info("Interstitial ad failed to load with error: " + error);
}

void InterstitialAdScene::HandleOnAdImpression() {
    world().log().info("Interstitial ad logged impression.");
}

void InterstitialAdScene::HandleOnAdClicked() {
    world().log().info("Interstitial ad clicked.");
    RequestInterstitial();
}

void InterstitialAdScene::HandleOnAdClosed() {
    world().log().info("Interstitial ad did close.");
    // Set before dispose(), so that an activity-destroyed callback that follows is taken as a
    // normal end and not logged.
    closed = true;
    // Has to come before RequestInterstitial(), which overwrites this pointer; afterwards
    // dispose() would hit the new advert.
    if (interstitialAd) interstitialAd->dispose();
    RequestInterstitial();
}

void InterstitialAdScene::HandleOnAdActivityDestroyed() {
    if (closed) return;
    world().log().info("Interstitial activity destroyed without being closed first.");
    world().log().info("Game should resume.");
}

void register_InterstitialAdScene() {
    engine::register_component<InterstitialAdScene>("InterstitialAdScene")
        .HC_FIELD(adUnitId)
        .HC_FIELD(loaded)
        .HC_FIELD(closed)
        .HC_OP(RequestInterstitial)
        .HC_OP(ShowInterstitial);
}

}  // namespace game
