#pragma once
// Settings of the house adverts (content/ads/settings.json). Every branch a game must handle can
// be produced on purpose: an unsupported platform, placements that never fill or fill only now and
// then, adverts that fail to show, are skipped or play to the end, interstitials that fail to load,
// get clicked, or whose screen is torn down without a close.
//
// {
//   "supported": true,
//   "default_placement": "video",
//   "placements": [
//     {"name": "video", "ready_after": 1.0, "fill_rate": 1.0, "seconds": 5, "skip_after": 3,
//      "result": "finished"}
//   ],
//   "interstitial": {"load_after": 1.0, "fill_rate": 1.0, "no_fill_error": "No fill",
//                    "seconds": 5, "skip_after": 2, "click_at": -1, "ending": "close"},
//   "creatives": [{"name": "Hero City 2", "images": ["ads/hero_city_2"], "frame_seconds": 1,
//                  "click_url": ""}]
// }
//
// Times are seconds of real time. "ready_after" / "load_after": from the start of a load until it
// fills or not; an unfilled placement tries again after the same delay. "fill_rate" (0..1): the
// share of loads that fill, spread evenly (0.5 fills every second load), never drawn at random.
// "result": what a shown advert reports when nobody touches it: "finished" (it plays to its end),
// "skipped" (it is closed at "skip_after"), "failed" (it fails to show). "skip_after" < 0: the close
// button appears only at the end. "click_at" >= 0: the interstitial is clicked that long after it
// appears. "ending": "close" (closed at its end) or "activity_destroyed" (its screen is torn down
// without a close).
#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class AdOutcome { finished, skipped, failed };
enum class InterstitialEnding { close, activity_destroyed };

struct PlacementSettings {
    std::string name;
    double ready_after = 1.0;
    double fill_rate = 1.0;
    double seconds = 5.0;
    double skip_after = -1.0;
    AdOutcome result = AdOutcome::finished;
};

struct InterstitialSettings {
    double load_after = 1.0;
    double fill_rate = 1.0;
    std::string no_fill_error = "No fill";
    double seconds = 5.0;
    double skip_after = 2.0;
    double click_at = -1.0;
    InterstitialEnding ending = InterstitialEnding::close;
};

struct Creative {
    std::string name;
    std::vector<std::string> images;  // asset paths, shown in turn: an image or a short slide show
    double frame_seconds = 1.0;
    std::string click_url;
};

struct AdSettings {
    bool supported = true;
    std::string default_placement = "video";
    std::vector<PlacementSettings> placements;
    InterstitialSettings interstitial;
    std::vector<Creative> creatives;

    const PlacementSettings* placement(const std::string& name) const;
};

// The settings used when the content has no settings file: both game placements fill at once
// after a second, and one plain creative.
AdSettings default_ad_settings();

// Parses a settings file; what it leaves out keeps the defaults above. On a malformed file returns nullopt
// and sets `error` to "SOURCE: /json/path: reason".
std::optional<AdSettings> parse_ad_settings(const std::string& source, const std::string& text,
                                            std::string& error);

}  // namespace engine
