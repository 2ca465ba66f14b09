/*
 * Prepares the advert service at start(), then tries each frame to show one video until a show
 * call goes out. displayedOnce, shared per world, ends the attempts, and the stored AdsManager
 * handle keeps initialize() from running again. Unlike the manager, it shows its advert without a
 * request flag.
 */
#include "game/ads/menu_ads.hpp"

#include "engine/ads/ads.hpp"
#include "engine/core/registrar.hpp"
#include "game/ads/AdsManager.hpp"
#include "game/ads/adverts_removed.hpp"
#include "game/common/saved_prefs.hpp"

namespace game {

namespace {

struct MenuAdsStatics {
    bool displayedOnce = false;
    engine::Handle<AdsManager> instance;
};

// Creates the state on first use in a world, so the accessors below can return references without
// a setup step.
MenuAdsStatics& statics(engine::World& w) {
    if (auto* s = w.service<MenuAdsStatics>()) return *s;
    return w.emplace_service<MenuAdsStatics>();
}

void HandleShowResult(engine::ShowResult) {}

}  // namespace

bool& menu_ads::displayedOnce(engine::World& w) {
    return statics(w).displayedOnce;
}
engine::Handle<AdsManager>& menu_ads::instance(engine::World& w) {
    return statics(w).instance;
}

void menu_ads::start() {
    // A duplicate must not go on, or it would reset displayedOnce and the flags under the
    // surviving instance.
    if (singleton_removed()) return;
    auto& p = prefs(world());
    p.set_string(keys::Inter, AdmobInterstitial);
    p.set_string(keys::Banner, AdmobBanner);
    displayedOnce(world()) = false;
    // With a manager already recorded, a later start() skips initialization. If this object has no
    // AdsManager, the handle stays empty and the next start() tries again.
    if (!instance(world())) {
        instance(world()) = get_component<AdsManager>();
        engine::AdvertisingService* ads = engine::advertising(world());
        // Short identifiers are not passed on: one of 4 characters is skipped, one of 5 is used.
        if (ads && KilnAdsId.size() >= 5 && ads->is_supported()) ads->initialize(KilnAdsId, false);
    }
    // The reward flag is left alone here; AdsManager::start() clears it.
    p.set_int(keys::adss_gameover, 0);
    p.set_int(keys::adss_pause, 0);
    p.set_int(keys::adss_clear, 0);
}

void menu_ads::update() {
    if (singleton_removed() || displayedOnce(world()) || interstitials_removed(world())) return;
    switch (menuAd) {
        // Both kinds take the same path, so choosing between them changes nothing here.
        case AdCompany::AdmobInter:
        case AdCompany::KilnVideo:
            ShowKilnADS();
            break;
        case AdCompany::none:
            break;
        default:
            world().log().info("Error");
            break;
    }
}

bool menu_ads::ShowKilnADS() {
    engine::AdvertisingService* ads = engine::advertising(world());
    if (!ads || !ads->is_ready()) return false;
    engine::ShowOptions options;
    options.result_callback = HandleShowResult;
    ads->show(options);
    // Set when the show is requested, not when its result arrives, so a video that fails
    // afterwards is not tried again.
    displayedOnce(world()) = true;
    return true;
}

void menu_ads::rewardThePlayer(bool) {}

void register_menu_ads() {
    engine::register_enum<menu_ads::AdCompany>("menu_ads.AdCompany",
                                               {{"AdmobInter", menu_ads::AdCompany::AdmobInter},
                                                {"KilnVideo", menu_ads::AdCompany::KilnVideo},
                                                {"none", menu_ads::AdCompany::none}});
    engine::register_component<menu_ads>("menu_ads")
        .HC_FIELD(AdmobInterstitial)
        .HC_FIELD(AdmobBanner)
        .HC_FIELD(KilnAdsId)
        .HC_FIELD(showBanner)
        .HC_FIELD(menuAd)
        .HC_FIELD(Persistent)
        .HC_OP(ShowKilnADS)
        .HC_OP(rewardThePlayer)
        .HC_OP(Touch);
}

}  // namespace game
