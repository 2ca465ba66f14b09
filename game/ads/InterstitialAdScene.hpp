#pragma once
// The fallback interstitial holder on the advert manager's object: keeps one interstitial of the
// second advertising network loaded and shows it when the manager's video is not ready. It cycles
// loading → loaded → shown → closed → loading.
#include <memory>
#include <string>

#include "engine/ads/ads.hpp"
#include "engine/core/component.hpp"

namespace game {

class InterstitialAdScene : public engine::Component {
  public:
    std::string adUnitId = "10032_88311";
    bool loaded = false;
    bool closed = false;
    std::shared_ptr<engine::InterstitialAd> interstitialAd;

    void start();

    void RequestInterstitial();
    void ShowInterstitial();

  private:
    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const std::string& error);
    void HandleOnAdImpression();
    void HandleOnAdClicked();
    void HandleOnAdClosed();
    void HandleOnAdActivityDestroyed();
};

void register_InterstitialAdScene();

}  // namespace game
