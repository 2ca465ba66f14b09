/*
 * Feeds JSON text to parse_ad_settings and checks both sides of its contract: a usable settings
 * object, or an empty result with a message that names the place and the reason. The shipped
 * settings file goes through the same parser. The last test leaves parsing aside and drives
 * take_fill, which turns a fill rate into a fixed sequence of filled and unfilled requests.
 */
#include "engine/ads/ad_settings.hpp"

#include <gtest/gtest.h>

#include "engine/ads/house_ads.hpp"
#include "tests/support/read_file.hpp"

namespace {

using engine::parse_ad_settings;

// Unknown keys make the parser fail, so success alone shows that each key used here is known; the
// checks below then sample the values. The default placement is set to promo because it must name
// a listed placement, and video is not listed.
TEST(AdSettings, ReadsEveryKnownSetting) {
    std::string error;
    auto s = parse_ad_settings("settings.json", R"({
        "supported": false, "default_placement": "promo",
        "placements": [{"name": "promo", "ready_after": 0.5, "fill_rate": 0.25, "seconds": 4, "skip_after": 1,
                        "result": "skipped"}],
        "interstitial": {"load_after": 2, "fill_rate": 0, "no_fill_error": "Nothing to show", "seconds": 3,
                         "skip_after": -1, "click_at": 1.5, "ending": "activity_destroyed"},
        "creatives": [{"name": "Poster", "images": ["ads/a", "ads/b"], "frame_seconds": 0.5, "click_url": "https://example.org/"}]
    })",
                               error);
    ASSERT_TRUE(s) << error;
    EXPECT_FALSE(s->supported);
    // An unknown name gives a null pointer, so this check guards the dereferences that follow.
    ASSERT_NE(s->placement("promo"), nullptr);
    EXPECT_DOUBLE_EQ(s->placement("promo")->fill_rate, 0.25);
    EXPECT_EQ(s->placement("promo")->result, engine::AdOutcome::skipped);
    EXPECT_EQ(s->interstitial.no_fill_error, "Nothing to show");
    EXPECT_EQ(s->interstitial.ending, engine::InterstitialEnding::activity_destroyed);
    EXPECT_DOUBLE_EQ(s->interstitial.click_at, 1.5);
    ASSERT_EQ(s->creatives.size(), 1u);
    EXPECT_EQ(s->creatives[0].images, (std::vector<std::string>{"ads/a", "ads/b"}));
}

TEST(AdSettings, ShippedSettingsAreValid) {
    std::string error;
    auto s = parse_ad_settings("content/ads/settings.json",
                               test_support::read_file(HC_SOURCE_DIR "/content/ads/settings.json"), error);
    ASSERT_TRUE(s) << error;
    EXPECT_NE(s->placement("video"), nullptr);
    EXPECT_NE(s->placement("rewardedVideo"), nullptr);
}

// Places are written as paths with indices from zero, so the second of two placements is
// /placements/1. The placement called other fails without naming a default, because the default is
// video when the file sets none.
TEST(AdSettings, MalformedFilesNameThePlaceAndTheReason) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"{", "settings.json: not valid JSON"},
        {R"({"suported": true})", "settings.json: /suported: unknown setting"},
        {R"({"placements": [{"name": "video", "fill_rate": 1.5}]})",
         "/placements/0/fill_rate: expected a number from 0 to 1"},
        {R"({"placements": [{"name": "video", "result": "won"}]})",
         "/placements/0/result: expected \"finished\", \"skipped\" or \"failed\""},
        {R"({"placements": [{"name": "video", "result": "skipped"}]})",
         "/placements/0/skip_after: a skipped advert needs"},
        {R"({"placements": [{"name": "video"}, {"name": "video"}]})",
         "/placements/1/name: placement \"video\" is listed twice"},
        {R"({"placements": [{"seconds": 2}]})", "/placements/0/name: a placement needs a name"},
        {R"({"placements": [{"name": "other"}]})", "/default_placement: no placement named \"video\""},
        {R"({"creatives": []})", "/creatives: at least one creative is needed"},
        {R"({"creatives": [{"name": "x", "images": [3]}]})", "/creatives/0/images/0: expected an asset path"},
        {R"({"interstitial": {"ending": "explode"}})",
         "/interstitial/ending: expected \"close\" or \"activity_destroyed\""},
        {R"({"interstitial": {"seconds": 0}})", "/interstitial/seconds: expected a number"},
        {R"({"supported": "yes"})", "/supported: expected true or false"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parse_ad_settings("settings.json", c.text, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
    }
}

TEST(AdSettings, FillRateSpreadsFillsEvenly) {
    struct Case {
        double rate;
        const char* pattern;
    };
    for (const Case& c : {Case{1.0, "1111"}, Case{0.0, "0000"}, Case{0.5, "0101"}, Case{1.0 / 3.0, "001001"},
                          Case{0.75, "0111"}}) {
        // Credit starts at zero for each rate and is carried from call to call. The patterns fit
        // adding the rate per request and spending 1 per fill: at 0.75 the credit reaches 0.75,
        // 1.5, 1.25 and 1.0, which gives 0111.
        double credit = 0;
        std::string got;
        // The pattern's length sets the number of requests.
        for (std::size_t i = 0; c.pattern[i]; ++i) got += engine::take_fill(credit, c.rate) ? '1' : '0';
        EXPECT_EQ(got, c.pattern) << c.rate;
    }
}

}  // namespace
