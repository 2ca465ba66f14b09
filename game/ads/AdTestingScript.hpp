#pragma once
// The first advert test screen: each button writes one placement flag (or an unserved test key).
#include "engine/core/component.hpp"

namespace game {

class AdTestingScript : public engine::Component {
  public:
    void start();

    void Kiln();
    void KilnReward();
    void Chartboost();
    void Admob();
    void HeyzapInter();
    void HeyzapVideo();
    void NextScene();
};

void register_AdTestingScript();

}  // namespace game
