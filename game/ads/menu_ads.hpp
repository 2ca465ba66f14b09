#pragma once
// The menu advert: initialises the primary advert service with the game's identifier, stores the
// configured ad-unit identifiers, resets the placement flags, and shows one video as soon as the
// service is ready. It sits on the persistent advert object beside the advert manager.
#include <cstdint>
#include <string>

#include "engine/core/handle.hpp"
#include "game/ads/Singleton.hpp"

namespace game {

class AdsManager;

class menu_ads : public Singleton<menu_ads> {
  public:
    enum class AdCompany : int32_t { AdmobInter = 0, KilnVideo = 1, none = 2 };

    std::string AdmobInterstitial;
    std::string AdmobBanner;
    std::string KilnAdsId;
    bool showBanner = false;
    AdCompany menuAd = AdCompany::AdmobInter;
    // Class-wide, kept per world (one world is one run of the game).
    static bool& displayedOnce(engine::World& w);
    static inline int32_t adNumber = 0;  // read by nothing
    static engine::Handle<AdsManager>& instance(engine::World& w);

    void start();
    void update();

    bool ShowKilnADS();
    void rewardThePlayer(bool b);
};

void register_menu_ads();

}  // namespace game
