#pragma once
// An animation-state behaviour: root motion is off while its state plays.
#include "engine/core/component.hpp"

namespace game {

class RootMotionOff : public engine::Component {
public:
    float ColliderTestTime = 0;

    void on_state_enter();
    void on_state_exit();
};

void register_RootMotionOff();

}  // namespace game
