/*
 * Steps a World in fixed slices of 0.05 s around a HouseAds provider and checks what a game would
 * notice: results, events, the overlay object, sound and game time. The fixture ties content,
 * audio and ads to one world. A typical test configures and initialises the provider, lets the
 * load time pass, shows an advert, then steps to just before and just after the moment something
 * is due. Results and callback names are collected in vectors, so both order and count are
 * checked. The interstitial tests reuse the fixture and add an advert with an owner object.
 */
#include "engine/ads/house_ads.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>

#include "engine/ads/ads.hpp"
#include "engine/ads/advert_overlay.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/registry.hpp"
#include "engine/ui/ui.hpp"
#include "tests/support/case_name.hpp"
#include "tests/support/memory_content.hpp"

using namespace engine;

namespace {

using test_support::MemoryContent;

// One second of 8-bit mono silence.
std::string wav_second() {
    std::string d = std::string("RIFF") + std::string(4, '\0') + "WAVEfmt ";
    // Appends the low byte first, as RIFF fields require: 8000 is 0x1F40 and becomes 40 1F 00 00.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) d += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto u16 = [&](uint16_t v) {
        d += static_cast<char>(v & 0xff);
        d += static_cast<char>(v >> 8);
    };
    // Format chunk of 16 bytes: PCM, one channel, 8000 samples and 8000 bytes a second, one byte
    // per frame, 8 bits per sample. The data size below has to match these, since 8000 bytes at
    // 8000 bytes a second make the one second.
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(8000);
    u16(1);
    u16(8);
    d += "data";
    u32(8000);
    // 8-bit WAV samples are unsigned, so silence is the midpoint 0x80 and not 0.
    d += std::string(8000, '\x80');
    return d;
}

// The times are short and distinct so that each deadline can be told apart: a placement loads in
// 0.5 s, the interstitial in 0.25 s, "video" may be skipped at 1 s and ends at 2 s. Tests change
// single fields of this and configure again before they initialise or load.
AdSettings test_settings() {
    AdSettings s;
    s.placements = {{.name = "video", .ready_after = 0.5, .seconds = 2, .skip_after = 1},
                    {.name = "rewardedVideo", .ready_after = 0.5, .seconds = 3}};
    s.interstitial.load_after = 0.25;
    s.interstitial.seconds = 1.5;
    s.interstitial.skip_after = 0.5;
    Creative c;
    c.name = "Poster";
    c.images = {"ads/a", "ads/b"};
    c.frame_seconds = 0.5;
    c.click_url = "https://example.org/house";
    s.creatives = {c};
    return s;
}

// Deadlines are tested at least one whole step away, because sums of 0.05 are not exact in binary.
constexpr double dt = 0.05;

class HouseAdsTest : public testing::Test {
  protected:
    void SetUp() override {
        register_ui_components();
        register_audio_components();
        register_ads_components();
        content->files["sounds/loop.wav"] = wav_second();
        world.set_content(content);
        audio = std::make_unique<AudioSystem>(world);
        ads = std::make_unique<HouseAds>(world);
        ads->configure(test_settings());
    }
    // Clears the world while the two systems built on it still exist. The world member is declared
    // first, so it is destroyed after them as well.
    void TearDown() override {
        world.clear();
        ads.reset();
        audio.reset();
    }

    // Rounds to whole steps, so 0.55 s is 11 steps even if the division gives slightly less than
    // 11. Zero seconds runs no step at all.
    void run(double seconds) {
        for (long i = std::lround(seconds / dt); i > 0; --i) world.step(dt);
    }
    // Passes the 0.5 s load time by one step, which readies both placements. A failed ASSERT here
    // returns from this helper only; the calling test goes on.
    void ready() {
        ads->initialize("1234567", false);
        run(0.55);
        ASSERT_TRUE(ads->is_ready());
    }
    // The callback writes into the fixture, so one vector collects the results of several shows in
    // the order they arrive.
    ShowOptions recording() {
        ShowOptions o;
        o.result_callback = [this](ShowResult r) { results.push_back(r); };
        return o;
    }
    // Finds inactive parts too: the close button is looked up while it is still hidden. Gives null
    // when no overlay is up, which press() and countdown() do not check, so call those only while
    // an advert shows.
    GameObject* overlay_part(const char* name) {
        GameObject* root = world.find("/AdvertOverlay");
        return root ? root->find_child(name) : nullptr;
    }
    // Calls click() on the component directly, without going through pointer input or visibility.
    // That lets a test press a hidden close button and check that the provider itself refuses.
    void press(const char* part) { overlay_part(part)->get_component<button>()->click(); }
    std::string countdown() { return overlay_part("Countdown")->get_component<text_label>()->text; }

    World world;
    std::shared_ptr<MemoryContent> content = std::make_shared<MemoryContent>();
    std::unique_ptr<AudioSystem> audio;
    std::unique_ptr<HouseAds> ads;
    std::vector<ShowResult> results;
};

TEST_F(HouseAdsTest, ReadyOnlyOnceInitialisedAndLoaded) {
    EXPECT_FALSE(ads->is_ready());
    // An empty game id is refused and leaves the provider uninitialised, so the later call with a
    // real id still works.
    ads->initialize("", false);
    EXPECT_FALSE(ads->is_initialized());
    ads->initialize("1234567", false);
    EXPECT_TRUE(ads->is_initialized());
    // 9 steps reach 0.45 s, short of the 0.5 s load time; the 2 steps below reach 0.55 s.
    run(0.45);
    EXPECT_FALSE(ads->is_ready());
    run(0.1);
    EXPECT_TRUE(ads->is_ready());
    EXPECT_TRUE(ads->is_ready("rewardedVideo"));
    EXPECT_FALSE(ads->is_ready("nowhere"));
    // The game id must not appear in any log line.
    for (const std::string& line : world.log().lines())
        EXPECT_EQ(line.find("1234567"), std::string::npos) << line;
}

TEST_F(HouseAdsTest, UnsupportedPlatformIgnoresInitialise) {
    AdSettings s = test_settings();
    s.supported = false;
    ads->configure(s);
    EXPECT_FALSE(ads->is_supported());
    ads->initialize("1234567", false);
    // Four times the load time, so a placement that was loading after all would be ready by now.
    run(2);
    EXPECT_FALSE(ads->is_initialized());
    EXPECT_FALSE(ads->is_ready());
}

TEST_F(HouseAdsTest, PlacementWithoutFillNeverGetsReady) {
    AdSettings s = test_settings();
    s.placements[0].fill_rate = 0;
    ads->configure(s);
    ads->initialize("1234567", false);
    run(3);
    EXPECT_FALSE(ads->is_ready());
    EXPECT_TRUE(ads->is_ready("rewardedVideo"));
    // An unfilled load is tried again after the same 0.5 s, which gives about 6 attempts in 3 s.
    // Asking for 5 leaves room for the step in which the last one falls.
    EXPECT_GE(world.log().count_containing("placement \"video\" has no fill"), 5u);
}

// One row per forced outcome. A failed show puts up no overlay and sends no started event, but it
// still reports a result.
struct OutcomeCase {
    AdOutcome outcome;
    ShowResult result;
    bool shows;
    double ends_after;  // seconds after the show
};

const char* outcome_name(AdOutcome o) {
    switch (o) {
        case AdOutcome::finished:
            return "finished";
        case AdOutcome::skipped:
            return "skipped";
        default:
            return "failed";
    }
}

class HouseAdsOutcome : public HouseAdsTest, public testing::WithParamInterface<OutcomeCase> {};

// Brackets the end of the show: nothing at ends_after - 0.1, exactly one result by ends_after +
// 0.05. For the finished row that is nothing after 38 steps (1.9 s) and the result within the next
// 3.
TEST_P(HouseAdsOutcome, ReportsTheResultOnceThroughTheCallbackAndTheListeners) {
    const OutcomeCase& c = GetParam();
    AdSettings s = test_settings();
    s.placements[0].result = c.outcome;
    ads->configure(s);
    std::vector<std::string> heard;
    ads->add_listener([&](const AdvertEvent& e) {
        heard.push_back(e.placement + (e.kind == AdvertEvent::Kind::started
                                           ? ":started"
                                           : std::string(":") + show_result_name(e.result)));
    });
    ready();
    ads->show("video", recording());
    EXPECT_TRUE(results.empty()) << "a result must not arrive inside the call";
    EXPECT_EQ(world.find("/AdvertOverlay") != nullptr, c.shows);
    // For the failed row this is 0.1 - 0.1, so no step runs and the check below still sees the
    // state right after the call.
    run(c.ends_after - 0.1);
    EXPECT_TRUE(results.empty());
    run(0.15);
    EXPECT_EQ(results, std::vector<ShowResult>{c.result});
    EXPECT_EQ(world.find("/AdvertOverlay"), nullptr);
    std::vector<std::string> expected;
    if (c.shows) expected.push_back("video:started");
    expected.push_back(std::string("video:") + show_result_name(c.result));
    EXPECT_EQ(heard, expected);
    // Long enough for a second report to turn up if there were one, and for the 0.5 s reload to
    // complete.
    run(2);
    EXPECT_EQ(results.size(), 1u);
    EXPECT_TRUE(ads->is_ready()) << "the placement loads again after a show";
}

INSTANTIATE_TEST_SUITE_P(Outcomes, HouseAdsOutcome,
                         testing::Values(OutcomeCase{AdOutcome::finished, ShowResult::finished, true, 2.0},
                                         OutcomeCase{AdOutcome::skipped, ShowResult::skipped, true, 1.0},
                                         OutcomeCase{AdOutcome::failed, ShowResult::failed, false, 0.1}),
                         [](const auto& info) {
                             return hc_test::case_name(outcome_name(info.param.outcome), info.index);
                         });

// The provider was never initialised here. The failure still goes through the callback one step
// later, so a caller can rely on show() returning before its callback runs.
TEST_F(HouseAdsTest, ShowingWhenNotReadyFailsOnTheNextFrame) {
    ads->show(recording());
    EXPECT_TRUE(results.empty());
    world.step(dt);
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::failed});
    EXPECT_EQ(world.find("/AdvertOverlay"), nullptr);
}

TEST_F(HouseAdsTest, NothingElseIsReadyWhileAnAdvertShows) {
    ready();
    ads->show(recording());
    EXPECT_FALSE(ads->is_ready());
    EXPECT_FALSE(ads->is_ready("rewardedVideo"));
    ads->show("rewardedVideo", recording());
    world.step(dt);
    // The single result belongs to the second show. The first advert is untouched and its overlay
    // stays up.
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::failed});
    EXPECT_NE(world.find("/AdvertOverlay"), nullptr);
}

// Uses one button for two outcomes: pressed between 1 s and 2 s it gives skipped, pressed after
// the full 2 s it gives finished.
TEST_F(HouseAdsTest, CloseButtonSkipsOnlyOnceAllowedAndFinishesAtTheEnd) {
    ads->set_auto_close(false);
    ready();
    ads->show(recording());
    world.step(dt);
    EXPECT_FALSE(overlay_part("Close")->active_self());
    press("Close");
    world.step(dt);
    EXPECT_TRUE(results.empty()) << "the close button cannot end the advert before it may be skipped";
    // Total shown time is now 1.1 s, past the 1 s after which "video" may be skipped.
    run(1.0);
    EXPECT_TRUE(overlay_part("Close")->active_self());
    press("Close");
    world.step(dt);
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::skipped});

    // Waits out the 0.5 s reload, because a placement has to load again before it can be shown
    // again.
    run(0.6);
    ASSERT_TRUE(ads->is_ready());
    results.clear();
    ads->show(recording());
    run(2.5);
    EXPECT_TRUE(results.empty()) << "without auto close the advert waits for its close button";
    press("Close");
    world.step(dt);
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::finished});
}

TEST_F(HouseAdsTest, CountdownAndSlideShowFollowRealTime) {
    ready();
    // With scale 0 game time stands still while world.step() still passes real time, so all
    // progress below comes from real time.
    world.time().set_time_scale(0);
    ads->show(recording());
    // Read before any step: the overlay and its texts are already filled in when show() returns.
    EXPECT_EQ(countdown(), "2");
    EXPECT_EQ(overlay_part("Creative")->get_component<image>()->sprite.path, "ads/a");
    EXPECT_EQ(overlay_part("Title")->get_component<text_label>()->text, "Poster");
    // 0.6 s is past the 0.5 s each picture stays, so the second one is up.
    run(0.6);
    EXPECT_EQ(overlay_part("Creative")->get_component<image>()->sprite.path, "ads/b");
    run(0.5);
    // 1.1 s have passed and 0.9 s remain. The countdown rounds up, so it reads 1 and not 0.
    EXPECT_EQ(countdown(), "1");
    run(1.0);
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::finished})
        << "a frozen game does not hold the advert";
}

// Advert mute and global pause are separate states in the audio system. Keeping them apart is what
// lets the end of an advert lift its own mute without resuming a source or a global pause that the
// game had stopped itself.
TEST_F(HouseAdsTest, AdvertMutesTheGameAndGivesBackTheSoundStateItFound) {
    GameObject* o = world.create_object("Music");
    auto* music = o->add_component<audio_source>();
    music->clip.path = "sounds/loop";
    music->loop = true;
    music->play();
    GameObject* p = world.create_object("Paused");
    auto* held = p->add_component<audio_source>();
    held->clip.path = "sounds/loop";
    held->play();
    held->pause();
    ready();
    ASSERT_TRUE(music->audible());
    ads->show(recording());
    EXPECT_TRUE(audio->advert_muted());
    EXPECT_FALSE(audio->paused());
    EXPECT_FALSE(music->audible());
    // Muting also holds the playback position, so the music goes on from where it was and not 2 s
    // further.
    const double at = music->playback_position();
    run(1);
    EXPECT_DOUBLE_EQ(music->playback_position(), at) << "playback is held while the advert shows";
    run(1.1);
    EXPECT_FALSE(audio->advert_muted());
    EXPECT_FALSE(audio->paused());
    EXPECT_TRUE(music->audible());
    EXPECT_FALSE(held->audible()) << "a source paused before the advert stays paused";

    // A global pause in force before the advert is still in force after it.
    audio->set_paused(true);
    // Lets the placement reload; loading goes on while the sound is paused.
    run(0.6);
    ads->show(recording());
    run(2.1);
    EXPECT_TRUE(audio->paused());
    EXPECT_FALSE(audio->advert_muted());
    EXPECT_FALSE(music->audible());
}

// While an advert covers the screen the game stands still (game time, and with it physics,
// animation, routines and delayed calls) and the time scale is left alone: the one the game had,
// or set while the advert showed, is the one that runs afterwards.
struct HoldCase {
    const char* name;
    float before;  // the time scale when the advert starts
    float during;  // set while it shows; < 0: not set
    bool interstitial;
};

// Runs the same check for a placement and for an interstitial, with the time scale left alone or
// changed in the middle of the show.
class HouseAdsHold : public HouseAdsTest, public testing::WithParamInterface<HoldCase> {};

TEST_P(HouseAdsHold, GameTimeStandsStillBehindTheAdvertAndTheScaleIsKept) {
    const HoldCase& c = GetParam();
    std::shared_ptr<InterstitialAd> inter;
    ready();
    if (c.interstitial) {
        // Kept in a variable of the whole test so that the advert is still referenced while it
        // shows.
        inter = ads->create_interstitial("1200_3400");
        inter->load();
        run(0.3);
        ASSERT_TRUE(inter->is_valid());
    }
    world.time().set_time_scale(c.before);
    if (c.interstitial)
        inter->show();
    else
        ads->show(recording());
    ASSERT_TRUE(ads->showing());
    world.step(dt);  // the frame it appeared in may still have run
    const double frozen_at = world.time().time();
    // The two halves end 1.05 s into the show, before the interstitial's 1.5 s and the video's 2
    // s, so the checks below run with an advert still up.
    run(0.5);
    if (c.during >= 0) world.time().set_time_scale(c.during);
    run(0.5);
    EXPECT_TRUE(world.time().held());
    EXPECT_DOUBLE_EQ(world.time().time(), frozen_at) << "game time ran behind the advert";
    EXPECT_EQ(world.time().delta(), 0.0f);
    // A scale set during the advert replaces the earlier one. It reads back at once, although the
    // hold keeps game time from moving until the advert is over.
    const float expected = c.during >= 0 ? c.during : c.before;
    EXPECT_EQ(world.time().time_scale(), expected) << "the advert changed the time scale";
    run(3.0);  // every advert here is over by now
    ASSERT_FALSE(ads->showing());
    EXPECT_FALSE(world.time().held());
    EXPECT_EQ(world.time().time_scale(), expected);
    const double after = world.time().time();
    run(0.5);
    // Proves that the scale is in effect again and not just stored: SlowMotion gains 0.25 s of
    // game time in 0.5 s, PausedGame gains none.
    EXPECT_NEAR(world.time().time() - after, 0.5 * expected, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Scales, HouseAdsHold,
                         testing::Values(HoldCase{"RunningGame", 1.0f, -1.0f, false},
                                         HoldCase{"PausedGame", 0.0f, -1.0f, false},
                                         HoldCase{"PausedDuringTheAdvert", 1.0f, 0.0f, false},
                                         HoldCase{"ResumedDuringTheAdvert", 0.0f, 1.0f, false},
                                         HoldCase{"SlowMotion", 0.5f, -1.0f, false},
                                         HoldCase{"Interstitial", 1.0f, -1.0f, true}),
                         [](const testing::TestParamInfo<HoldCase>& i) { return std::string(i.param.name); });

TEST_F(HouseAdsTest, ProviderGoneLetsGoOfTheHold) {
    ready();
    ads->show(recording());
    ASSERT_TRUE(world.time().held());
    // Destroys the provider in mid-show. If it kept the hold, game time would stay frozen with
    // nobody left to release it. TearDown then resets an empty pointer, which does nothing.
    ads.reset();
    EXPECT_FALSE(world.time().held());
}

TEST_F(HouseAdsTest, OverlayLivesInThePersistentSetAndItsLossFailsTheShow) {
    ready();
    ads->show(recording());
    GameObject* root = world.find("/AdvertOverlay");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->scene(), persistent_scene);
    // Removes the overlay behind the provider's back. The loss is noticed in the next step, which
    // must report a result and lift the mute as a normal end does.
    world.destroy_immediate(root);
    world.step(dt);
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::failed});
    EXPECT_FALSE(audio->advert_muted());
}

class InterstitialTest : public HouseAdsTest {
  protected:
    // Creates an advert tied to a new Holder object and logs each callback by name. Each call
    // replaces owner, so a test that wants to destroy the first holder has to do so before it
    // calls this again.
    std::shared_ptr<InterstitialAd> make(const std::string& id = "1200_3400") {
        owner = world.create_object("Holder");
        auto ad = ads->create_interstitial(id);
        ad->register_owner(*owner);
        InterstitialCallbacks c;
        c.on_loaded = [this] { events.push_back("loaded"); };
        c.on_failed_to_load = [this](const std::string& e) { events.push_back("failed: " + e); };
        c.on_impression = [this] { events.push_back("impression"); };
        c.on_clicked = [this] { events.push_back("clicked"); };
        c.on_closed = [this] { events.push_back("closed"); };
        c.on_activity_destroyed = [this] { events.push_back("activity destroyed"); };
        ad->set_callbacks(c);
        return ad;
    }
    GameObject* owner = nullptr;
    std::vector<std::string> events;
};

TEST_F(InterstitialTest, LoadsShowsOnceAndCloses) {
    auto ad = make();
    EXPECT_FALSE(ad->is_valid());
    ad->show();
    EXPECT_EQ(world.find("/AdvertOverlay"), nullptr) << "an advert that is not loaded does not show";
    ad->load();
    run(0.2);
    EXPECT_TRUE(events.empty());
    run(0.1);
    EXPECT_EQ(events, std::vector<std::string>{"loaded"});
    EXPECT_TRUE(ad->is_valid());
    ad->show();
    // A shown advert is used up at once, before any step. The impression callback only comes with
    // a later step.
    EXPECT_FALSE(ad->is_valid());
    EXPECT_TRUE(audio->advert_muted());
    world.step(dt);
    // With the single step above this makes 1.55 s, just past the interstitial's 1.5 s.
    run(1.5);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "impression", "closed"}));
    EXPECT_FALSE(audio->advert_muted());
    ad->show();
    EXPECT_EQ(world.find("/AdvertOverlay"), nullptr) << "a shown advert does not show again";
}

TEST_F(InterstitialTest, FailsToLoadWithTheNetworksErrorText) {
    struct Case {
        std::string id;
        double fill;
        std::string event;
    };
    // An identifier needs digits on both sides of the underscore: "12_" lacks the second number.
    // The fill rate is 1 in those rows, so the failure can only come from the identifier.
    for (const Case& c :
         {Case{"1200_3400", 0.0, "failed: No fill"},
          Case{"banner", 1.0, "failed: the placement identifier is not two numbers joined by an underscore"},
          Case{"12_", 1.0, "failed: the placement identifier is not two numbers joined by an underscore"}}) {
        AdSettings s = test_settings();
        s.interstitial.fill_rate = c.fill;
        ads->configure(s);
        events.clear();
        auto ad = make(c.id);
        ad->load();
        run(0.5);
        EXPECT_EQ(events, std::vector<std::string>{c.event}) << c.id;
        EXPECT_FALSE(ad->is_valid());
    }
}

TEST_F(InterstitialTest, ClickOpensTheAdvertsPageAndEndingCanTearTheScreenDown) {
    // The advert clicks itself at 0.5 s and ends at 1.5 s. The configured ending puts "activity
    // destroyed" in the place of "closed"; the two never both appear.
    AdSettings s = test_settings();
    s.interstitial.click_at = 0.5;
    s.interstitial.ending = InterstitialEnding::activity_destroyed;
    ads->configure(s);
    auto ad = make();
    ad->load();
    run(0.3);
    ad->show();
    run(2);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "impression", "clicked", "activity destroyed"}));
    EXPECT_EQ(world.platform().opened_urls(), std::vector<std::string>{"https://example.org/house"});
    EXPECT_EQ(world.find("/AdvertOverlay"), nullptr);
}

TEST_F(InterstitialTest, PressingTheCreativeClicks) {
    auto ad = make();
    ad->load();
    run(0.3);
    ad->show();
    world.step(dt);
    press("Creative");
    // The click is reported but does not end the advert, so no "closed" follows.
    world.step(dt);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "impression", "clicked"}));
}

TEST_F(InterstitialTest, NoCallbacksOnceDisposedOrOnceTheOwnerIsGone) {
    auto ad = make();
    ad->load();
    // The owner goes while the load is still under way, so the result that falls due at 0.25 s has
    // nobody to go to.
    world.destroy_immediate(owner);
    run(0.5);
    EXPECT_TRUE(events.empty());

    auto second = make();
    second->load();
    run(0.3);
    second->show();
    ASSERT_NE(world.find("/AdvertOverlay"), nullptr);
    // Disposed before any step, so the impression is never reported. The overlay and the mute must
    // go within the call and not a frame later.
    second->dispose();
    EXPECT_EQ(world.find("/AdvertOverlay"), nullptr);
    EXPECT_FALSE(audio->advert_muted());
    run(2);
    EXPECT_EQ(events, std::vector<std::string>{"loaded"});
}

// An interstitial shown while another advert is up is queued, unlike a placement, which fails in
// the same situation.
TEST_F(InterstitialTest, WaitsBehindTheAdvertOnScreen) {
    auto ad = make();
    ad->load();
    ready();
    ads->show(recording());
    ad->show();
    run(1.0);
    EXPECT_EQ(events, std::vector<std::string>{"loaded"});
    // 2.05 s in total: the video ends at 2 s and the waiting interstitial takes over the screen.
    // The overlay and the mute checked below therefore belong to the second advert.
    run(1.05);
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::finished});
    EXPECT_NE(world.find("/AdvertOverlay"), nullptr);
    EXPECT_TRUE(audio->advert_muted());
    run(0.1);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "impression"}));
    run(1.5);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "impression", "closed"}));
    EXPECT_FALSE(audio->advert_muted());
}

// A lost overlay counts as a destroyed screen for an interstitial, where a placement reports
// failed.
TEST_F(InterstitialTest, LosingTheScreenReportsActivityDestroyed) {
    auto ad = make();
    ad->load();
    run(0.3);
    ad->show();
    world.step(dt);
    world.destroy_immediate(world.find("/AdvertOverlay"));
    world.step(dt);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "impression", "activity destroyed"}));
}

}  // namespace
