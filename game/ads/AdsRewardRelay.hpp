#pragma once
// The reward side of the rewarded video, on the persistent advert object beside the manager.
//
// The offer panel's button asks twice: gamecontroller::BulletCountRewardAd (or
// healthCountRewardAd) writes the wish "BulletAd" (or "HealthAd") := 1, and adsController's
// rewardVideo() requests the reward placement, which the advert manager serves with the
// "rewardedVideo" placement. The manager's own result handler ignores the result; this relay
// listens to the advert service and turns the result into the flags the session controller polls:
//
//   - Wishes: every frame a wish key that reads 1 is taken (and set back to 0); it becomes the
//     pending wish, replacing an older one (when both are written in one frame, health is taken
//     last and wins). One video grants one use.
//   - Finished rewarded video: "Bulletfinished" or "Healthfinished" := 1 for the pending wish.
//   - Failed rewarded video: "adFailed" := 1, the no-adverts notice.
//   - Skipped rewarded video: nothing is granted.
//   - No rewarded video follows the wish by the frame after it was taken (the service was not
//     ready, so the manager consumed the request and showed nothing): "adFailed" := 1.
//   Each of these ends the pending wish; a result without a wish grants nothing.
#include <cstdint>

#include "engine/ads/ads.hpp"
#include "engine/core/component.hpp"

namespace game {

class AdsRewardRelay : public engine::Component {
  public:
    void awake();
    void update();
    void on_destroy();

  private:
    enum class Wish { none, bullets, health };
    void take(Wish w);
    void heard(const engine::AdvertEvent& e);

    Wish wish_ = Wish::none;
    uint64_t wish_frame_ = 0;
    bool video_follows_ = false;
    bool rewarded_on_screen_ = false;
    uint64_t listener_ = 0;
};

void register_AdsRewardRelay();

}  // namespace game
