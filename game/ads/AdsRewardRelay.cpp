/*
 * Pairs a player's wish with the outcome of a rewarded video. update() takes wishes from the saved
 * flags, while heard() receives service events and writes the outcome flags; wish_, video_follows_
 * and rewarded_on_screen_ tie the two together, whichever comes first.
 */
#include "game/ads/AdsRewardRelay.hpp"

#include "engine/core/registrar.hpp"
#include "game/common/saved_prefs.hpp"

namespace game {

namespace {
constexpr const char* rewarded_placement = "rewardedVideo";
}

void AdsRewardRelay::awake() {
    engine::AdvertisingService* ads = engine::advertising(world());
    if (!ads) return;
    // The callback holds a handle, so an event arriving after the relay is gone does nothing.
    engine::Handle<AdsRewardRelay> self(this);
    listener_ = ads->add_listener([self](const engine::AdvertEvent& e) {
        if (auto* r = self.get()) r->heard(e);
    });
}

void AdsRewardRelay::on_destroy() {
    if (engine::AdvertisingService* ads = engine::advertising(world()); ads && listener_)
        ads->remove_listener(listener_);
    listener_ = 0;
}

void AdsRewardRelay::take(Wish w) {
    wish_ = w;
    wish_frame_ = world().time().frame();
    // If the video started before the wish was taken, its started event has already passed; this
    // links the wish to that video so it does not time out.
    video_follows_ = rewarded_on_screen_;
}

void AdsRewardRelay::update() {
    auto& p = prefs(world());
    if (p.get_int(keys::BulletAd) == 1) {
        p.set_int(keys::BulletAd, 0);
        take(Wish::bullets);
    }
    if (p.get_int(keys::HealthAd) == 1) {
        p.set_int(keys::HealthAd, 0);
        take(Wish::health);
    }
    // A wish taken in frame 100 can be given up in frame 101 at the earliest, leaving the rest of
    // frame 100 for the manager to serve the request.
    if (wish_ != Wish::none && !video_follows_ && world().time().frame() > wish_frame_) {
        wish_ = Wish::none;
        p.set_int(keys::adFailed, 1);
    }
}

void AdsRewardRelay::heard(const engine::AdvertEvent& e) {
    if (e.placement != rewarded_placement) return;
    if (e.kind == engine::AdvertEvent::Kind::started) {
        rewarded_on_screen_ = true;
        video_follows_ = true;
        return;
    }
    // Any kind other than started is treated as the end of the video.
    rewarded_on_screen_ = false;
    auto& p = prefs(world());
    if (e.result == engine::ShowResult::failed) p.set_int(keys::adFailed, 1);
    if (e.result == engine::ShowResult::finished) {
        if (wish_ == Wish::bullets) p.set_int(keys::Bulletfinished, 1);
        if (wish_ == Wish::health) p.set_int(keys::Healthfinished, 1);
    }
    wish_ = Wish::none;
    video_follows_ = false;
}

void register_AdsRewardRelay() {
    engine::register_component<AdsRewardRelay>("AdsRewardRelay");
}

}  // namespace game
