#pragma once
#include "game/ads/AdsEventResponder.hpp"

namespace game {

// The in-game reward responder: listens to the granted event and compares the saved "Reward"
// with "FreeCoins", to no further effect.
class AdsERInGame : public AdsEventResponder {
  public:
    void start();
};

void register_AdsERInGame();

}  // namespace game
