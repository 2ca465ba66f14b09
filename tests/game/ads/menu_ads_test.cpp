/*
 * Checks what the menu advert does when it starts and in the frames after: it initialises the
 * advert service if the identifier is long enough, stores the unit names, resets request flags,
 * and shows one video once the service is ready. Each test loads the scene without stepping, fills
 * in the fields, and only then steps, because the start step is what reads them.
 */
#include "game/ads/menu_ads.hpp"

#include "ads_harness.hpp"
#include "game/ads/AdsManager.hpp"

namespace ads_test {
namespace {

class MenuAds : public Game {
  protected:
    // Loads the advert object with the menu advert set up before its start step.
    game::menu_ads& open_menu(const std::string& id, game::menu_ads::AdCompany kind) {
        open("Manager", false);
        auto* m = at<game::menu_ads>("/Ads");
        m->KilnAdsId = id;
        m->menuAd = kind;
        m->AdmobInterstitial = "unit-interstitial";
        m->AdmobBanner = "unit-banner";
        return *m;
    }
};

// The cases sit on both sides of the limit: four characters are refused and five accepted. The
// last case has a long enough identifier but an unsupported service. Each case rebuilds the
// runtime, or a service initialised by one would still be so in the next.
TEST_F(MenuAds, InitialisesTheServiceOnlyWithAnIdentifierOfFiveCharactersOrMore) {
    struct Case {
        const char* id;
        bool supported;
        bool initialised;
    };
    for (const Case& c : {Case{"", true, false}, Case{"1234", true, false}, Case{"12345", true, true},
                          Case{"123456789", true, true}, Case{"12345", false, false}}) {
        TearDown();
        SetUp();
        engine::AdSettings s = quick_settings();
        s.supported = c.supported;
        ads().configure(s);
        open_menu(c.id, game::menu_ads::AdCompany::none);
        rt_->step();
        EXPECT_EQ(ads().is_initialized(), c.initialised) << "\"" << c.id << "\" supported " << c.supported;
    }
}

// A running manager consumes these flags too, so with it on, a zero would not show who did the
// reset. The reward flag staying at 1 confirms that nothing else touched them. The shared instance
// still refers to the manager although it is disabled.
TEST_F(MenuAds, StartStoresTheUnitsAndResetsThreeFlagsButNotTheReward) {
    open_menu("12345", game::menu_ads::AdCompany::none);
    for (const char* k : {"adss_gameover", "adss_pause", "adss_clear", "adss_rewardVideo"})
        prefs().set_int(k, 1);
    // Only the menu advert starts: the manager on the object is switched off.
    at<game::AdsManager>("/Ads")->set_enabled(false);
    rt_->step();
    EXPECT_EQ(prefs().get_string("Inter"), "unit-interstitial");
    EXPECT_EQ(prefs().get_string("Banner"), "unit-banner");
    EXPECT_EQ(prefs().get_int("adss_gameover"), 0);
    EXPECT_EQ(prefs().get_int("adss_pause"), 0);
    EXPECT_EQ(prefs().get_int("adss_clear"), 0);
    EXPECT_EQ(prefs().get_int("adss_rewardVideo"), 1);
    EXPECT_EQ(game::menu_ads::instance(world()).get(), at<game::AdsManager>("/Ads"));
}

// The first step comes before the service is ready, so nothing is shown yet. The later five
// seconds give a repeat time to appear.
TEST_F(MenuAds, ShowsOneVideoAsSoonAsTheServiceIsReady) {
    open_menu("12345", game::menu_ads::AdCompany::KilnVideo);
    rt_->step();
    EXPECT_FALSE(game::menu_ads::displayedOnce(world()));
    run(0.6);
    EXPECT_TRUE(game::menu_ads::displayedOnce(world()));
    EXPECT_EQ(logged("ads: showing"), 1u);
    run(5);
    EXPECT_EQ(logged("ads: showing"), 1u) << "once per start";
}

// The identifier is valid, so the service does start and only the kind holds the advert back.
TEST_F(MenuAds, NoneShowsNothing) {
    open_menu("12345", game::menu_ads::AdCompany::none);
    run(3);
    EXPECT_EQ(logged("ads: showing"), 0u);
    EXPECT_FALSE(game::menu_ads::displayedOnce(world()));
}

// Half a second is 10 steps of 0.05, hence exactly ten more lines than after the first step.
TEST_F(MenuAds, KindOutsideTheListLogsErrorEveryFrame) {
    open_menu("12345", static_cast<game::menu_ads::AdCompany>(9));
    rt_->step();
    const std::size_t first = logged("Error");
    run(0.5);
    EXPECT_EQ(logged("Error"), first + 10);
}

}  // namespace
}  // namespace ads_test
