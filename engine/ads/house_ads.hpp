#pragma once
// Our own advert provider behind both advertising interfaces: house adverts from content/ads/,
// shown one at a time as a full-screen overlay of scene objects (the creative, a countdown and a
// close button) in the persistent set, so scene changes do not end them. While an advert shows
// the audio system's advert mute holds every sound and the world's time hold stops game time (the
// game is paused behind it, as a phone pauses a game an advert covers); the global audio pause,
// the sources' own state and the time scale are never touched, so play and sound come back
// exactly as they were. Readiness, fill, results
// and endings follow the settings (ad_settings.hpp); time is real time, so adverts run while the
// game's time scale is 0. In headless runs an advert closes itself at its end; every show and its
// outcome go to the log (identifiers are not logged).
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/ad_settings.hpp"
#include "engine/ads/advertising.hpp"
#include "engine/ads/interstitials.hpp"
#include "engine/core/world.hpp"

namespace engine {

class HouseInterstitial;

class HouseAds final : public System, public AdvertisingService, public InterstitialService {
  public:
    explicit HouseAds(World& world);
    ~HouseAds() override;
    HouseAds(const HouseAds&) = delete;
    HouseAds& operator=(const HouseAds&) = delete;

    // Reads ads/settings.json from the world's content: the defaults when there is none; a
    // malformed file is logged and leaves the provider unsupported.
    void load_settings();
    void configure(AdSettings settings);
    const AdSettings& settings() const { return settings_; }
    // Whether an advert closes itself at its end (headless) or waits for its close button.
    void set_auto_close(bool auto_close) { auto_close_ = auto_close; }
    // Called on every new overlay, so a front end can add its layout to the plain UI components
    // (root "AdvertOverlay" with the children "Creative", "Title", "Countdown" and "Close").
    void set_overlay_decorator(std::function<void(GameObject& root)> decorate) {
        decorate_ = std::move(decorate);
    }

    bool is_supported() const override { return settings_.supported; }
    void initialize(const std::string& game_id, bool test_mode) override;
    bool is_initialized() const override { return initialized_; }
    bool is_ready() const override;
    bool is_ready(std::string_view placement) const override;
    void show(const ShowOptions& options) override;
    void show(std::string_view placement, const ShowOptions& options) override;
    uint64_t add_listener(std::function<void(const AdvertEvent&)> listener) override;
    void remove_listener(uint64_t id) override;

    std::shared_ptr<InterstitialAd> create_interstitial(const std::string& placement_id) override;

    // An advert is on screen or waiting for the one before it.
    bool showing() const { return !queue_.empty(); }
    // The overlay's root while an advert is on screen.
    GameObject* overlay() const { return overlay_.get(); }

    // From the overlay's buttons and its destruction.
    void close_pressed();
    void creative_pressed();
    void overlay_destroyed();

    void run(World& world, Phase phase) override;

  private:
    friend class HouseInterstitial;
    struct Placement {
        PlacementSettings settings;
        enum class State { idle, loading, ready } state = State::idle;
        double due = 0;
        double fill_credit = 0;
    };
    struct Show {
        bool interstitial = false;
        std::string placement;  // a primary placement, or the interstitial's identifier
        ShowOptions options;
        std::shared_ptr<HouseInterstitial> ad;
        std::size_t creative = 0;
        double seconds = 5;
        double skip_after = -1;
        double click_at = -1;
        AdOutcome outcome = AdOutcome::finished;
        InterstitialEnding ending = InterstitialEnding::close;
        double started_at = -1;  // real time it appeared; < 0 while waiting
        bool clicked = false;
        long shown_countdown = -1;
        std::size_t shown_slide = 0;
    };

    enum class Ending { closed, screen_lost };

    double now() const { return world_.time().real_time(); }
    Placement* find_placement(std::string_view name);
    const Placement* find_placement(std::string_view name) const;
    void start_loading(Placement& p);
    void advance_loads();
    void enqueue(Show s);
    void drop_show(HouseInterstitial* ad);
    void begin(Show& s);
    void advance_show();
    void end_show(Ending how);
    void take_overlay_down();
    void set_covering(bool covering);
    void later(std::function<void()> fn) { later_.push_back(std::move(fn)); }
    void notify(const AdvertEvent& e);
    void forget(HouseInterstitial* ad);
    std::size_t next_creative();

    World& world_;
    AdSettings settings_;
    bool auto_close_ = true;
    std::function<void(GameObject&)> decorate_;
    bool initialized_ = false;
    std::vector<Placement> placements_;
    std::deque<Show> queue_;
    ObjectRef overlay_;
    bool covering_ = false;
    bool close_requested_ = false;
    bool click_requested_ = false;
    bool overlay_lost_ = false;
    bool dismantling_ = false;
    double interstitial_fill_credit_ = 0;
    std::size_t creative_turn_ = 0;
    std::vector<std::function<void()>> later_;
    std::vector<std::pair<uint64_t, std::function<void(const AdvertEvent&)>>> listeners_;
    uint64_t next_listener_ = 1;
    std::vector<HouseInterstitial*> interstitials_;
};

// Fills `fill_rate` of the loads, evenly: the credit grows by the rate each load and a load fills
// when a whole unit has built up.
bool take_fill(double& credit, double fill_rate);

}  // namespace engine
