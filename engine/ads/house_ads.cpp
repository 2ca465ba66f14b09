/*
 * Plays adverts from local settings behind both advertising interfaces, driven by run() in the
 * input phase. A show request goes from a ready placement or a loaded interstitial into queue_,
 * whose front is the advert on screen: begin() builds its overlay, advance_show() follows its
 * clock, and end_show() takes it down, reports the outcome and moves on. Button presses and a lost
 * overlay only set flags, which advance_show() acts on. Only interstitials wait in the queue,
 * since a placement is refused while it holds anything. Placements load only after initialize();
 * interstitials do not depend on it.
 */
#include "engine/ads/house_ads.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/ads/advert_overlay.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/event.hpp"
#include "engine/core/registry.hpp"
#include "engine/ui/ui.hpp"

namespace engine {

namespace {

const char* settings_file = "ads/settings.json";

// Two decimal numbers joined by an underscore, as the interstitial network's identifiers are.
bool is_placement_id(const std::string& id) {
    // Only the first underscore is exempt from the digit test, so "12_34" passes while "12",
    // "_34", "12_" and "1_2_3" do not.
    const auto underscore = id.find('_');
    if (underscore == std::string::npos || underscore == 0 || underscore + 1 >= id.size()) return false;
    for (std::size_t i = 0; i < id.size(); ++i)
        if (i != underscore && !std::isdigit(static_cast<unsigned char>(id[i]))) return false;
    return true;
}

// Drops the decimals of a whole number for the log: 5.0 gives "5 s" and 2.5 gives "2.50 s".
std::string seconds_text(double s) {
    const long whole = std::lround(s);
    if (std::fabs(s - static_cast<double>(whole)) < 1e-9) return std::to_string(whole) + " s";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f s", s);
    return buf;
}

// Builds by hand the binding that lets a button call an operation of the advert_overlay on `root`,
// so `operation` must be registered for that component without an argument.
Binding overlay_binding(GameObject& root, const char* operation) {
    Binding b;
    b.target = ObjectRef(&root);
    b.target_path = root.path();
    b.type = &Registry::instance().type_of<advert_overlay>();
    b.operation = b.type->find_operation(operation, ArgKind::none);
    return b;
}

}  // namespace

// At a rate of 0.4 the credit runs 0.4, 0.8, 1.2 (fills, 0.2 left), 0.6, 1.0 (fills, 0 left): two
// loads in five. The small tolerance lets sums such as ten times 0.1, which end just under 1,
// still fill.
bool take_fill(double& credit, double fill_rate) {
    credit += fill_rate;
    if (credit >= 1.0 - 1e-9) {
        credit -= 1.0;
        return true;
    }
    return false;
}

class HouseInterstitial final : public InterstitialAd,
                                public std::enable_shared_from_this<HouseInterstitial> {
  public:
    // `showing` begins with show(), so it also covers an interstitial that is still waiting in the
    // queue.
    enum class State { created, loading, loaded, failed, showing, shown, disposed };

    // The provider keeps a plain pointer to this object and this object one back. The destructor
    // here removes the first, and the provider's destructor clears the second.
    HouseInterstitial(HouseAds* provider, std::string id) : provider_(provider), id_(std::move(id)) {}
    ~HouseInterstitial() override {
        if (provider_) provider_->forget(this);
    }

    void register_owner(GameObject& owner) override {
        owner_ = ObjectRef(&owner);
        has_owner_ = true;
    }
    void set_callbacks(InterstitialCallbacks callbacks) override { callbacks_ = std::move(callbacks); }

    // A failed, shown or even loaded advert may be loaded again, and a repeated load gives up the
    // earlier fill. The outcome is decided later, in HouseAds::advance_loads().
    void load() override {
        if (!provider_ || state_ == State::loading || state_ == State::showing || state_ == State::disposed)
            return;
        if (!is_placement_id(id_)) {
            state_ = State::failed;
            // The shared pointer keeps the advert alive until the failure is delivered on a later
            // run, so the caller never gets the callback inside load().
            auto self = shared_from_this();
            provider_->later([self] {
                if (self->deliverable() && self->callbacks_.on_failed_to_load)
                    self->callbacks_.on_failed_to_load(
                        "the placement identifier is not two numbers joined by an underscore");
            });
            return;
        }
        state_ = State::loading;
        due_ = provider_->now() + provider_->settings_.interstitial.load_after;
    }

    void show() override {
        if (!provider_ || state_ != State::loaded) return;
        // Leaving `loaded` at once makes a second show() do nothing, so one advert is never queued
        // twice.
        state_ = State::showing;
        HouseAds::Show s;
        const InterstitialSettings& cfg = provider_->settings_.interstitial;
        s.interstitial = true;
        s.placement = id_;
        s.ad = shared_from_this();
        s.seconds = cfg.seconds;
        s.skip_after = cfg.skip_after;
        s.click_at = cfg.click_at;
        s.ending = cfg.ending;
        provider_->enqueue(std::move(s));
    }

    bool is_valid() const override { return state_ == State::loaded; }

    void dispose() override {
        if (state_ == State::disposed) return;
        // Read before the state is overwritten; drop_show() then handles both the advert on screen
        // and one still waiting.
        const bool on_screen = state_ == State::showing;
        state_ = State::disposed;
        if (on_screen && provider_) provider_->drop_show(this);
    }

    // Checked just before each callback. has_owner_ tells an advert that never had an owner, which
    // may still report, from one whose owner is gone, which must stay silent.
    bool deliverable() const { return state_ != State::disposed && (!has_owner_ || owner_.get()); }

    HouseAds* provider_;
    std::string id_;
    State state_ = State::created;
    double due_ = 0;
    ObjectRef owner_;
    bool has_owner_ = false;
    InterstitialCallbacks callbacks_;
};

// Installs the defaults first, so the provider is usable even if load_settings() is never called.
HouseAds::HouseAds(World& world) : world_(world) {
    settings_ = default_ad_settings();
    world_.set_service<HouseAds>(this);
    world_.set_service<AdvertisingService>(this);
    world_.set_service<InterstitialService>(this);
    world_.add_system(Phase::input, this, 10);
}

HouseAds::~HouseAds() {
    if (covering_) world_.time().set_held(false);
    // Interstitials can outlive the provider, and those in queue_ are destroyed after this body,
    // when interstitials_ is already gone. Without a provider pointer their destructors leave the
    // list alone.
    for (HouseInterstitial* ad : interstitials_) ad->provider_ = nullptr;
    world_.remove_system(this);
    // Each service is cleared only if it is still this provider, so one registered in its place
    // stays.
    if (world_.service<HouseAds>() == this) world_.set_service<HouseAds>(nullptr);
    if (world_.service<AdvertisingService>() == this) world_.set_service<AdvertisingService>(nullptr);
    if (world_.service<InterstitialService>() == this) world_.set_service<InterstitialService>(nullptr);
}

void HouseAds::load_settings() {
    auto text = world_.content().read(settings_file);
    if (!text) {
        configure(default_ad_settings());
        return;
    }
    std::string error;
    auto parsed = parse_ad_settings(world_.content().describe(settings_file), *text, error);
    if (!parsed) {
        world_.log().error(error + " (no adverts this run)");
        // With `supported` false a later initialize() does nothing, so no placement starts to load
        // and each placement show reports failed.
        AdSettings off = default_ad_settings();
        off.supported = false;
        configure(std::move(off));
        return;
    }
    configure(std::move(*parsed));
}

// Rebuilds the placements from scratch, which drops their readiness and fill credit and
// invalidates pointers from find_placement(). If already initialised, loading restarts here,
// because initialize() acts only once.
void HouseAds::configure(AdSettings settings) {
    settings_ = std::move(settings);
    placements_.clear();
    for (const auto& p : settings_.placements) placements_.push_back({p});
    if (initialized_)
        for (auto& p : placements_) start_loading(p);
    creative_turn_ = 0;
}

void HouseAds::initialize(const std::string& game_id, bool test_mode) {
    if (!settings_.supported || game_id.empty() || initialized_) return;
    initialized_ = true;
    world_.log().info(std::string("ads: initialised") + (test_mode ? " in test mode" : ""));
    for (auto& p : placements_) start_loading(p);
}

// Returns the first match when names repeat. The pointer is into placements_ and holds only until
// the next configure().
HouseAds::Placement* HouseAds::find_placement(std::string_view name) {
    for (auto& p : placements_)
        if (p.settings.name == name) return &p;
    return nullptr;
}

const HouseAds::Placement* HouseAds::find_placement(std::string_view name) const {
    for (const auto& p : placements_)
        if (p.settings.name == name) return &p;
    return nullptr;
}

bool HouseAds::is_ready() const {
    return is_ready(settings_.default_placement);
}

// Not ready while any advert is queued, even if this placement has filled, which matches the
// refusal in show().
bool HouseAds::is_ready(std::string_view placement) const {
    const Placement* p = find_placement(placement);
    return initialized_ && queue_.empty() && p && p->state == Placement::State::ready;
}

void HouseAds::start_loading(Placement& p) {
    p.state = Placement::State::loading;
    p.due = now() + p.settings.ready_after;
}

void HouseAds::show(const ShowOptions& options) {
    show(settings_.default_placement, options);
}

// The checks run in a fixed order and the first that fails gives the logged reason. A refusal
// sends listeners a finished event with no started event before it.
void HouseAds::show(std::string_view placement, const ShowOptions& options) {
    // Copied because the deferred failure runs after the caller's view may have ended.
    const std::string name(placement);
    auto fail = [this, name, options](const std::string& why) {
        world_.log().info("ads: placement \"" + name + "\" " + why);
        later([this, name, options] {
            if (options.result_callback) options.result_callback(ShowResult::failed);
            notify({AdvertEvent::Kind::finished, name, ShowResult::failed});
        });
    };
    Placement* p = find_placement(name);
    if (!initialized_) return fail("cannot show: the adverts are not initialised");
    if (!p) return fail("does not exist");
    if (!queue_.empty()) return fail("cannot show: another advert is on screen");
    if (p->state != Placement::State::ready) return fail("is not ready");
    if (p->settings.result == AdOutcome::failed) {
        // A configured failure still uses up the fill, so the placement has to load again before
        // the next try.
        start_loading(*p);
        return fail("failed to show");
    }
    // Idle keeps advance_loads() away from the placement while its advert shows; end_show() starts
    // the next load.
    p->state = Placement::State::idle;
    Show s;
    s.placement = name;
    s.options = options;
    s.seconds = p->settings.seconds;
    s.skip_after = p->settings.skip_after;
    s.outcome = p->settings.result;
    enqueue(std::move(s));
    // The result field carries no meaning in a started event.
    notify({AdvertEvent::Kind::started, name, ShowResult::failed});
}

uint64_t HouseAds::add_listener(std::function<void(const AdvertEvent&)> listener) {
    listeners_.emplace_back(next_listener_, std::move(listener));
    return next_listener_++;
}

void HouseAds::remove_listener(uint64_t id) {
    listeners_.erase(
        std::remove_if(listeners_.begin(), listeners_.end(), [&](const auto& l) { return l.first == id; }),
        listeners_.end());
}

void HouseAds::notify(const AdvertEvent& e) {
    // Works on a copy so that a listener may add or remove listeners during the call. One removed
    // meanwhile still hears this event.
    auto copy = listeners_;
    for (const auto& [id, fn] : copy)
        if (fn) fn(e);
}

std::shared_ptr<InterstitialAd> HouseAds::create_interstitial(const std::string& placement_id) {
    auto ad = std::make_shared<HouseInterstitial>(this, placement_id);
    // Stored as a plain pointer so that the list does not keep the advert alive; its destructor
    // calls forget().
    interstitials_.push_back(ad.get());
    return ad;
}

void HouseAds::forget(HouseInterstitial* ad) {
    interstitials_.erase(std::remove(interstitials_.begin(), interstitials_.end(), ad), interstitials_.end());
}

std::size_t HouseAds::next_creative() {
    const std::size_t i = creative_turn_ % settings_.creatives.size();
    ++creative_turn_;
    return i;
}

// Begins at once only when nothing else is queued. Adding to the back of a deque leaves references
// to its other elements valid, so advance_show() can keep using its front while a click handler
// queues another interstitial.
void HouseAds::enqueue(Show s) {
    queue_.push_back(std::move(s));
    if (queue_.size() == 1) begin(queue_.front());
}

// Removes a disposed interstitial without any callback. If it was in front, the next advert begins
// straight away, and the cover is lifted only when none is left.
void HouseAds::drop_show(HouseInterstitial* ad) {
    if (queue_.empty()) return;
    if (queue_.front().ad.get() == ad) {
        queue_.pop_front();
        take_overlay_down();
        if (!queue_.empty())
            begin(queue_.front());
        else
            set_covering(false);
        return;
    }
    queue_.erase(
        std::remove_if(queue_.begin() + 1, queue_.end(), [&](const Show& s) { return s.ad.get() == ad; }),
        queue_.end());
}

void HouseAds::set_covering(bool covering) {
    // Acts only on a change, so adverts shown back to back keep one hold with no gap between them.
    if (covering_ == covering) return;
    covering_ = covering;
    // The advert covers the whole game: its sound is held and game time stands still, each by a
    // hold of its own, so the time scale and the sound state the game set come back unchanged.
    if (auto* audio = world_.service<AudioSystem>()) audio->set_advert_mute(covering);
    world_.time().set_held(covering);
}

void HouseAds::begin(Show& s) {
    s.started_at = now();
    s.creative = next_creative();
    // Clears requests left from the previous advert, so an old press cannot close or click this
    // one.
    close_requested_ = click_requested_ = overlay_lost_ = false;
    const Creative& c = settings_.creatives[s.creative];
    set_covering(true);

    GameObject* root = world_.create_object("AdvertOverlay", persistent_scene);
    root->add_component<advert_overlay>();
    GameObject* creative = world_.create_object("Creative", persistent_scene, root);
    auto* picture = creative->add_component<image>();
    if (!c.images.empty()) picture->sprite.path = c.images.front();
    creative->add_component<button>()->on_click.bindings.push_back(overlay_binding(*root, "click"));
    world_.create_object("Title", persistent_scene, root)->add_component<text_label>()->set_text(c.name);
    world_.create_object("Countdown", persistent_scene, root)
        ->add_component<text_label>()
        ->set_text(std::to_string(static_cast<long>(std::ceil(s.seconds))));
    GameObject* close = world_.create_object("Close", persistent_scene, root);
    close->add_component<button>()->on_click.bindings.push_back(overlay_binding(*root, "close"));
    // Hidden until advance_show() finds that the advert may be closed.
    close->set_active(false);
    overlay_ = ObjectRef(root);
    // Runs last, when all the children exist for the decorator to find.
    if (decorate_) decorate_(*root);

    if (s.interstitial) {
        world_.log().info("ads: showing \"" + c.name + "\" as an interstitial (" + seconds_text(s.seconds) +
                          ")");
        auto ad = s.ad;
        // Deferred so that on_impression does not fire inside the advert's own show(). If the
        // advert is disposed of before the next run, it is dropped.
        later([ad] {
            if (ad->deliverable() && ad->callbacks_.on_impression) ad->callbacks_.on_impression();
        });
    } else {
        world_.log().info("ads: showing \"" + c.name + "\" for placement \"" + s.placement + "\" (" +
                          seconds_text(s.seconds) + ")");
    }
}

void HouseAds::take_overlay_down() {
    if (GameObject* o = overlay_.get()) {
        // Destroying the root calls back into overlay_destroyed(); the flag marks this as our own
        // removal rather than a lost screen.
        dismantling_ = true;
        world_.destroy_immediate(o);
        dismantling_ = false;
    }
    overlay_ = nullptr;
}

void HouseAds::close_pressed() {
    // Only recorded, so the overlay is not destroyed while its own button is still handling the
    // press.
    if (!queue_.empty() && queue_.front().started_at >= 0) close_requested_ = true;
}

void HouseAds::creative_pressed() {
    if (!queue_.empty() && queue_.front().started_at >= 0) click_requested_ = true;
}

// Reached for a teardown from outside; the next advance_show() ends the advert as screen_lost.
void HouseAds::overlay_destroyed() {
    if (dismantling_) return;
    overlay_ = nullptr;
    if (!queue_.empty() && queue_.front().started_at >= 0) overlay_lost_ = true;
}

void HouseAds::advance_loads() {
    for (auto& p : placements_) {
        if (p.state != Placement::State::loading || now() + 1e-9 < p.due) continue;
        // A load that does not fill starts over with the same delay: at ready_after 1 and
        // fill_rate 0.5, the placement becomes ready after about 2 seconds.
        if (take_fill(p.fill_credit, p.settings.fill_rate)) {
            p.state = Placement::State::ready;
            world_.log().info("ads: placement \"" + p.settings.name + "\" ready");
        } else {
            world_.log().info("ads: placement \"" + p.settings.name + "\" has no fill");
            start_loading(p);
        }
    }
    // Gathers the due adverts first, since a callback may create or release interstitials and so
    // change interstitials_ during the loop. The shared pointers keep each one alive until its
    // turn.
    std::vector<std::shared_ptr<HouseInterstitial>> due;
    for (HouseInterstitial* ad : interstitials_)
        if (ad->state_ == HouseInterstitial::State::loading && now() + 1e-9 >= ad->due_)
            due.push_back(ad->shared_from_this());
    for (auto& ad : due) {
        // An earlier callback in this loop may have disposed of this one.
        if (ad->state_ != HouseInterstitial::State::loading) continue;
        // One credit serves all interstitials, so at 0.5 every second load fills, whichever
        // objects made them.
        if (take_fill(interstitial_fill_credit_, settings_.interstitial.fill_rate)) {
            ad->state_ = HouseInterstitial::State::loaded;
            if (ad->deliverable() && ad->callbacks_.on_loaded) ad->callbacks_.on_loaded();
        } else {
            ad->state_ = HouseInterstitial::State::failed;
            if (ad->deliverable() && ad->callbacks_.on_failed_to_load)
                ad->callbacks_.on_failed_to_load(settings_.interstitial.no_fill_error);
        }
    }
}

void HouseAds::end_show(Ending how) {
    Show s = std::move(queue_.front());
    // Taken off the queue before any callback runs, so that handlers do not find the ended advert
    // still in front.
    queue_.pop_front();
    take_overlay_down();
    const double elapsed = now() - s.started_at;
    if (s.interstitial) {
        const bool destroyed = how == Ending::screen_lost;
        world_.log().info(std::string("ads: interstitial ") +
                          (destroyed ? "torn down without a close" : "closed"));
        // Set before the callback, so that a handler may call load() on the same object again.
        if (s.ad->state_ == HouseInterstitial::State::showing) s.ad->state_ = HouseInterstitial::State::shown;
        if (s.ad->deliverable()) {
            const auto& fn = destroyed ? s.ad->callbacks_.on_activity_destroyed : s.ad->callbacks_.on_closed;
            if (fn) fn();
        }
    } else {
        // The outcome follows from the time shown, not from who closed it: with `seconds` 5, a
        // close at 3.2 is skipped and one at 5 or later is finished. A lost screen is failed
        // whatever the time.
        ShowResult r = ShowResult::finished;
        if (how == Ending::screen_lost)
            r = ShowResult::failed;
        else if (elapsed + 1e-9 < s.seconds)
            r = ShowResult::skipped;
        world_.log().info("ads: placement \"" + s.placement + "\" " + show_result_name(r));
        // Loading restarts before the callback, so a handler that asks finds the placement
        // loading, not ready.
        if (Placement* p = find_placement(s.placement)) start_loading(*p);
        if (s.options.result_callback) s.options.result_callback(r);
        notify({AdvertEvent::Kind::finished, s.placement, r});
    }
    if (!queue_.empty())
        begin(queue_.front());
    else
        set_covering(false);
}

void HouseAds::advance_show() {
    if (queue_.empty()) return;
    Show& s = queue_.front();
    if (s.started_at < 0) begin(s);
    // Handled before anything else, as there is no overlay left to update or press.
    if (overlay_lost_) {
        overlay_lost_ = false;
        end_show(Ending::screen_lost);
        return;
    }
    const double elapsed = now() - s.started_at;
    const bool over = elapsed + 1e-9 >= s.seconds;
    const bool skippable = s.skip_after >= 0 && elapsed + 1e-9 >= s.skip_after;
    // The overlay's parts change only when what they show changes.
    if (GameObject* root = overlay_.get()) {
        const Creative& c = settings_.creatives[s.creative];
        // Rounds up, so 3.8 seconds left shows 4 and 0 appears only at the end. The tolerance
        // stops a remainder a hair above 3 from showing 4.
        const long left = static_cast<long>(std::ceil(std::max(0.0, s.seconds - elapsed) - 1e-9));
        if (left != s.shown_countdown) {
            s.shown_countdown = left;
            if (GameObject* o = root->find_child("Countdown"))
                if (auto* t = o->get_component<text_label>()) t->set_text(std::to_string(left));
        }
        if (GameObject* o = root->find_child("Close"); o && o->active_self() != (over || skippable))
            o->set_active(over || skippable);
        if (c.images.size() > 1) {
            // With three images and one second a frame, 4.5 seconds in gives frame 4, and 4 % 3 is
            // slide 1.
            const std::size_t slide = static_cast<std::size_t>(elapsed / c.frame_seconds) % c.images.size();
            if (slide != s.shown_slide) {
                s.shown_slide = slide;
                if (GameObject* o = root->find_child("Creative"))
                    if (auto* img = o->get_component<image>()) img->sprite.path = c.images[slide];
            }
        }
    }
    // `clicked` makes the configured click happen once at most, and not at all after a real press.
    if (s.interstitial && s.click_at >= 0 && !s.clicked && elapsed + 1e-9 >= s.click_at)
        click_requested_ = true;
    if (click_requested_) {
        click_requested_ = false;
        s.clicked = true;
        const Creative& c = settings_.creatives[s.creative];
        if (!c.click_url.empty()) world_.platform().open_url(c.click_url);
        if (s.interstitial) {
            world_.log().info("ads: interstitial clicked");
            // This copy keeps the advert alive if its handler disposes of it and drops the queue's
            // entry; `s` would then refer to a removed element.
            auto ad = s.ad;
            if (ad->deliverable() && ad->callbacks_.on_clicked) ad->callbacks_.on_clicked();
            // The handler may have disposed of the advert on screen.
            if (queue_.empty() || queue_.front().ad != ad) return;
        }
    }
    if (close_requested_) {
        // Cleared even when closing is not allowed yet, so a press at second 1 with skip_after 3
        // is forgotten and does not close the advert at second 3.
        close_requested_ = false;
        if (over || skippable) return end_show(Ending::closed);
    }
    // Closes by itself at skip_after, which end_show() reports as skipped if that is before the
    // end. A negative skip_after never makes it skippable, so it plays on.
    if (!s.interstitial && s.outcome == AdOutcome::skipped && skippable) return end_show(Ending::closed);
    if (over) {
        // The configured teardown does not wait for auto_close_. For other endings, with
        // auto_close_ off, the advert stays up until its close button is pressed.
        if (s.interstitial && s.ending == InterstitialEnding::activity_destroyed)
            return end_show(Ending::screen_lost);
        if (auto_close_) return end_show(Ending::closed);
    }
}

void HouseAds::run(World&, Phase) {
    // Takes the whole list first, so that work deferred by these functions waits for the next run.
    // They come before the loads and the show, so anything those defer also waits until then.
    auto due = std::move(later_);
    later_.clear();
    for (auto& fn : due) fn();
    advance_loads();
    advance_show();
}

}  // namespace engine
