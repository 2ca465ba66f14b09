/*
 * Checks the path from a wish to a grant: a test sets a wish flag and the reward request, the
 * rewarded video runs, and its outcome becomes a finished flag, a failure flag or nothing. The
 * table covers each outcome, a placement without fill and a service that is not ready. Whatever
 * the outcome, the wish flags must end at zero, or a later video would pay out an old wish.
 */
#include "ads_harness.hpp"

namespace ads_test {
namespace {

// The last three numbers are the expected final flags. For example, a failed video with a bullet
// wish ends as 0, 0, 1: no grant of either kind, and the failure flag set.
struct RewardCase {
    const char* name;
    engine::AdOutcome outcome;
    double reward_fill;
    bool initialise;
    std::vector<const char*> wishes;
    int bullets, health, failed;
};

class RewardRelay : public Game, public testing::WithParamInterface<RewardCase> {};

// The offer button writes the wish and the reward request together; the rewarded video's result
// becomes the flag the session controller polls.
TEST_P(RewardRelay, TurnsTheRewardedVideosResultIntoTheGrantFlags) {
    const RewardCase& c = GetParam();
    engine::AdSettings s = quick_settings();
    s.placements[1].result = c.outcome;
    // The shared settings give the rewarded placement no skip time, so the skipped case supplies
    // one.
    if (c.outcome == engine::AdOutcome::skipped) s.placements[1].skip_after = 1;
    s.placements[1].fill_rate = c.reward_fill;
    ads().configure(s);
    open("Manager");
    if (c.initialise) ads().initialize("1234567", false);
    // Runs past the 0.5 seconds the placements need to become ready, so only the case that never
    // initialises is refused for that reason.
    run(0.6);
    for (const char* wish : c.wishes) prefs().set_int(wish, 1);
    prefs().set_int("adss_rewardVideo", 1);
    // Long enough for the three-second video to finish and its result to be passed on.
    run(4);
    EXPECT_EQ(prefs().get_int("Bulletfinished"), c.bullets);
    EXPECT_EQ(prefs().get_int("Healthfinished"), c.health);
    EXPECT_EQ(prefs().get_int("adFailed"), c.failed);
    EXPECT_EQ(prefs().get_int("BulletAd"), 0);
    EXPECT_EQ(prefs().get_int("HealthAd"), 0);
}

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Results, RewardRelay,
    testing::Values(
        RewardCase{"FinishedGrantsBullets", engine::AdOutcome::finished, 1, true, {"BulletAd"}, 1, 0, 0},
        RewardCase{"FinishedGrantsHealth", engine::AdOutcome::finished, 1, true, {"HealthAd"}, 0, 1, 0},
        RewardCase{"BothAskedInOneFrameHealthWins",
                   engine::AdOutcome::finished,
                   1,
                   true,
                   {"BulletAd", "HealthAd"},
                   0,
                   1,
                   0},
        RewardCase{"SkippedGrantsNothing", engine::AdOutcome::skipped, 1, true, {"BulletAd"}, 0, 0, 0},
        RewardCase{"FailedShowsTheNotice", engine::AdOutcome::failed, 1, true, {"BulletAd"}, 0, 0, 1},
        RewardCase{
            "RewardedPlacementWithoutFillFails", engine::AdOutcome::finished, 0, true, {"HealthAd"}, 0, 0, 1},
        RewardCase{
            "ServiceNotReadyShowsTheNotice", engine::AdOutcome::finished, 1, false, {"BulletAd"}, 0, 0, 1},
        RewardCase{"VideoWithoutAWishGrantsNothing", engine::AdOutcome::finished, 1, true, {}, 0, 0, 0}),
    [](const testing::TestParamInfo<RewardCase>& i) { return std::string(i.param.name); });

class RewardRelayOnce : public Game {};

TEST_F(RewardRelayOnce, OneVideoGrantsOneUse) {
    open("Manager");
    ads().initialize("1234567", false);
    run(0.6);
    prefs().set_int("BulletAd", 1);
    prefs().set_int("adss_rewardVideo", 1);
    run(3.5);
    ASSERT_EQ(prefs().get_int("Bulletfinished"), 1);
    // Clears the grant by hand, as if it had been used, so a second grant would show as a 1.
    prefs().set_int("Bulletfinished", 0);
    // A later video that nobody asked a reward for grants nothing.
    prefs().set_int("adss_rewardVideo", 1);
    run(3.5);
    // Two finished videos prove that the second one really ran, so the missing grant is not just a
    // video that never played.
    EXPECT_EQ(logged("placement \"rewardedVideo\" finished"), 2u);
    EXPECT_EQ(prefs().get_int("Bulletfinished"), 0);
}

}  // namespace
}  // namespace ads_test
