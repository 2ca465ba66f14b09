/*
 * Checks how advert requests, written as preference flags, are turned into adverts by the manager,
 * and how the fallback interstitial's holder goes through its life. A test sets a flag to 1 and
 * steps; the manager clears the flag in that step whether or not anything could be shown. The
 * holder loads by itself after the scene starts, gives up its loaded advert when shown, and loads
 * again after a close or a click. Results are mostly read as counts of log lines, so the message
 * texts are part of what is tested.
 */
#include "ads_harness.hpp"
#include "game/ads/AdsERInGame.hpp"
#include "game/ads/AdsManager.hpp"
#include "game/ads/InterstitialAdScene.hpp"
#include "game/ads/menu_ads.hpp"

namespace ads_test {
namespace {

class AdsManagerTest : public Game {
  protected:
    // The base must run first, since opening the scene needs its runtime. The scene has already
    // taken one step when a test body begins.
    void SetUp() override {
        Game::SetUp();
        open("Manager");
        manager = at<game::AdsManager>("/Ads");
        holder = at<game::InterstitialAdScene>("/Ads");
    }
    void initialise_primary() {
        ads().initialize("1234567", false);
        run(0.55);
        ASSERT_TRUE(ads().is_ready());
    }
    game::AdsManager* manager = nullptr;
    game::InterstitialAdScene* holder = nullptr;
};

TEST_F(AdsManagerTest, FindsTheFallbackHolderOnItsOwnObject) {
    EXPECT_EQ(manager->interstitialAdScene.get(), holder);
}

// The primary service is never initialised here, so the video cannot be ready. The second request
// arrives while the holder is empty: it is consumed, not queued, which is why the count stays at
// one even after the reload.
TEST_F(AdsManagerTest, VideoNotReadyFallsBackToTheInterstitialOnce) {
    run(0.3);
    ASSERT_TRUE(holder->loaded);
    prefs().set_int("adss_pause", 1);
    rt_->step();
    EXPECT_EQ(prefs().get_int("adss_pause"), 0);
    EXPECT_FALSE(holder->loaded);
    EXPECT_EQ(logged("as an interstitial"), 1u);
    // Before it has reloaded, a second request shows nothing.
    prefs().set_int("adss_pause", 1);
    rt_->step();
    EXPECT_EQ(prefs().get_int("adss_pause"), 0);
    run(3);
    EXPECT_EQ(logged("as an interstitial"), 1u);
    EXPECT_EQ(logged("Interstitial ad did close."), 1u);
    EXPECT_EQ(logged("Interstitial ad loaded."), 2u);
}

// The steps spent getting the service ready also let the fallback load, so finding it still loaded
// proves it was not spent.
TEST_F(AdsManagerTest, ReadyVideoIsShownInsteadOfTheFallback) {
    initialise_primary();
    prefs().set_int("adss_pause", 1);
    rt_->step();
    EXPECT_EQ(logged("for placement \"video\""), 1u);
    EXPECT_TRUE(holder->loaded) << "the fallback was not needed";
}

// Unlike the pause request, this one leaves the loaded fallback alone. The extra second, 20 steps,
// shows that the cleared flag is not remembered anywhere.
TEST_F(AdsManagerTest, AdmobInterWithTheVideoNotReadyShowsNothing) {
    run(0.3);
    prefs().set_int("adss_gameover", 1);
    rt_->step();
    EXPECT_EQ(prefs().get_int("adss_gameover"), 0);
    EXPECT_FALSE(ads().showing());
    EXPECT_TRUE(holder->loaded);
    run(1);
    EXPECT_EQ(logged("ads: showing"), 0u) << "the request is not retried";
}

TEST_F(AdsManagerTest, RewardKindShowsTheRewardedVideo) {
    initialise_primary();
    prefs().set_int("adss_rewardVideo", 1);
    rt_->step();
    EXPECT_EQ(prefs().get_int("adss_rewardVideo"), 0);
    EXPECT_EQ(logged("for placement \"rewardedVideo\""), 1u);
}

// The service is made ready first, so that the missing advert can only come from the unknown kind.
TEST_F(AdsManagerTest, KindOutsideTheListLogsErrorAndConsumesTheRequest) {
    manager->levelClearAd = static_cast<game::AdsManager::AdCompany>(7);
    initialise_primary();
    prefs().set_int("adss_clear", 1);
    rt_->step();
    EXPECT_EQ(prefs().get_int("adss_clear"), 0);
    EXPECT_EQ(logged("Error"), 1u);
    EXPECT_FALSE(ads().showing());
}

// No step follows the call, so the flag is seen before the manager can consume it.
TEST_F(AdsManagerTest, ShowKilnAsksForThePausePlacement) {
    manager->showKiln();
    EXPECT_EQ(prefs().get_int("adss_pause"), 1);
}

class FallbackHolder : public AdsManagerTest {};

// The loaded flag drops at the call itself, while the impression is logged by the next step. The
// closed flag stays set until the next advert has loaded, not merely until it is requested.
TEST_F(FallbackHolder, CyclesLoadShowCloseAndLoadAgain) {
    run(0.3);
    EXPECT_EQ(logged("Interstitial ad loaded."), 1u);
    EXPECT_TRUE(holder->loaded);
    EXPECT_FALSE(holder->closed);
    holder->ShowInterstitial();
    EXPECT_FALSE(holder->loaded);
    rt_->step();
    EXPECT_EQ(logged("Interstitial ad logged impression."), 1u);
    run(1.5);
    EXPECT_EQ(logged("Interstitial ad did close."), 1u);
    EXPECT_TRUE(holder->closed);
    run(0.3);
    EXPECT_EQ(logged("Interstitial ad loaded."), 2u);
    EXPECT_TRUE(holder->loaded);
    EXPECT_FALSE(holder->closed);
    EXPECT_EQ(logged("Interstitial activity destroyed"), 0u);
}

TEST_F(FallbackHolder, ShowWithoutALoadedAdvertDoesNothing) {
    holder->ShowInterstitial();
    rt_->step();
    EXPECT_FALSE(ads().showing());
}

// The holder's own first request was made under the earlier settings, so a new one is made after
// the change. A count of one after 60 steps rules out a retry.
TEST_F(FallbackHolder, FailedLoadLogsTheErrorAndIsNotRetried) {
    engine::AdSettings s = quick_settings();
    s.interstitial.fill_rate = 0;
    s.interstitial.no_fill_error = "No fill";
    ads().configure(s);
    holder->RequestInterstitial();
    run(3);
    EXPECT_EQ(logged("Interstitial ad failed to load with error: No fill"), 1u);
}

// The click comes 0.2 seconds into the show and the next load takes 0.25, so the new advert is
// there at 0.45, within the 0.5 seconds run and long before the 1.5-second screen would end.
TEST_F(FallbackHolder, ClickLoadsANewOne) {
    engine::AdSettings s = quick_settings();
    s.interstitial.click_at = 0.2;
    ads().configure(s);
    holder->RequestInterstitial();
    run(0.3);
    holder->ShowInterstitial();
    run(0.5);
    EXPECT_EQ(logged("Interstitial ad clicked."), 1u);
    EXPECT_TRUE(holder->loaded) << "a new interstitial loaded after the click";
}

TEST_F(FallbackHolder, ScreenTornDownWithoutCloseSaysTheGameShouldResume) {
    engine::AdSettings s = quick_settings();
    s.interstitial.ending = engine::InterstitialEnding::activity_destroyed;
    ads().configure(s);
    holder->RequestInterstitial();
    run(0.3);
    holder->ShowInterstitial();
    run(2);
    EXPECT_EQ(logged("Interstitial activity destroyed without being closed first."), 1u);
    EXPECT_EQ(logged("Game should resume."), 1u);
    EXPECT_EQ(logged("Interstitial ad did close."), 0u);
}

// The bindings run inside the call: the counter is checked without a step in between.
TEST_F(AdsManagerTest, RewardEventRunsItsBindingsAndTheInGameListenerChangesNothing) {
    prefs().set_string("Reward", "FreeCoins");
    at<game::AdsERInGame>("/Responder")->RaiseRewardGranted();
    EXPECT_EQ(at<bump_counter>("/Counter")->count, 1);
    EXPECT_EQ(prefs().get_string("Reward"), "FreeCoins");
}

}  // namespace
}  // namespace ads_test
