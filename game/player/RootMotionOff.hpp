#pragma once
// An animation-state behaviour: root motion is off while its state plays.
#include <string>

#include "engine/core/component.hpp"

namespace game {

class RootMotionOff : public engine::Component {
  public:
    float ColliderTestTime = 0;

    // The animator names the state entered or left.
    void on_state_enter(std::string state);
    void on_state_exit(std::string state);
};

void register_RootMotionOff();

}  // namespace game
