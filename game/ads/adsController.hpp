#pragma once
// Placement requests bound to buttons and scene events: each writes its placement's polled flag.
#include "engine/core/component.hpp"

namespace game {

class adsController : public engine::Component {
  public:
    void pauseAd();
    void levelClear();
    void gameOver();
    void rewardVideo();
};

void register_adsController();

}  // namespace game
