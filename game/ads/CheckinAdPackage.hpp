#pragma once
// The second advert test screen. Its button names map to other placements than the first
// screen's (ShowChartboost asks for level clear, AdmobAd for pause).
#include "engine/core/component.hpp"

namespace game {

class CheckinAdPackage : public engine::Component {
  public:
    void start();

    void ShowKilnAd();
    void ShowKilnRewardAd();
    void ShowChartboost();
    void AdmobAd();
    void ShowAdColony();
    void ShowHeyzapInter();
    void ShowHeyzapVedio();
};

void register_CheckinAdPackage();

}  // namespace game
