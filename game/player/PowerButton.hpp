#pragma once
// The rage button's charge bar: after a release it refills from startTime to endTime over
// `seconds`, then the rage may be released again.
#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"
#include "engine/ui/ui.hpp"

namespace game {

class PlayerManager;

class PowerButton : public engine::Component {
  public:
    float startTime = 0;
    float endTime = 1;
    engine::Handle<engine::slider> slider;
    float seconds = 10;
    engine::Handle<PlayerManager> playerManager;

    void startFunc();
    engine::Routine AnimateSliderOverTime(float seconds);
};

void register_PowerButton();

}  // namespace game
