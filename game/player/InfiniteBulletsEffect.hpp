#pragma once
// What the infinite-bullets power-up does, carried by the object the power-up switches on: while
// this component's object is on, the hero's shots use no ammunition.
#include "engine/core/component.hpp"
#include "engine/kit/kit.hpp"

namespace game {

class InfiniteBulletsEffect : public engine::Component {
  public:
    engine::ObjectRef hero;  // the object tagged "Player" when unset

    void on_enable();
    void on_disable();
    void update();

  private:
    void take_hold();
    engine::Handle<engine::shooter_manager> held_;
};

void register_InfiniteBulletsEffect();

}  // namespace game
