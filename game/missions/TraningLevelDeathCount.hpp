#pragma once
// The death counter: counts calls and fires its event once the count reaches the threshold
// each call passes, and on every call after that.
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"

namespace game {

class TraningLevelDeathCount : public engine::Component {
  public:
    int count = 0;
    engine::Event OnDeath;

    void CallOnDeath(int deathCount);
};

void register_TraningLevelDeathCount();

}  // namespace game
