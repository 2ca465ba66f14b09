#pragma once
// An idle character's random animation: every second the integer "state" gets a new value 0..5.
#include "engine/anim/animator.hpp"
#include "engine/core/component.hpp"

namespace game {

class RandomAnimation : public engine::Component {
  public:
    engine::Handle<engine::animator> animator;

    void start();
    void ChangeAnimation();
    void ClapHand();
};

void register_RandomAnimation();

}  // namespace game
