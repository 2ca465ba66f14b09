#pragma once
// The advert manager: serves the four placement requests written into the saved preferences
// ("adss_gameover", "adss_clear", "adss_pause", "adss_rewardVideo", polled every frame in that
// order) with the advert kind set for each placement.
#include <cstdint>

#include "engine/core/handle.hpp"
#include "game/ads/Singleton.hpp"

namespace game {

class menu_ads;
class InterstitialAdScene;

class AdsManager : public Singleton<AdsManager> {
  public:
    enum class AdCompany : int32_t { AdmobInter = 0, KilnVideo = 1, KilnRewardVideo = 2 };

    static inline int32_t adNumber = 0;  // read by nothing
    AdCompany pauseAd = AdCompany::AdmobInter;
    AdCompany gameOverAd = AdCompany::AdmobInter;
    AdCompany levelClearAd = AdCompany::AdmobInter;
    AdCompany rewardVideo = AdCompany::AdmobInter;
    static inline engine::Handle<AdsManager> instance;  // read and written by nothing
    engine::Handle<menu_ads> MenuAds;
    engine::Handle<InterstitialAdScene> interstitialAdScene;

    void start();
    void update();

    bool ShowKilnADS();
    bool ShowKilnRewardVideo();
    void showKiln();

  private:
    void showAds(AdCompany gamePlayAd);
};

void register_AdsManager();

}  // namespace game
