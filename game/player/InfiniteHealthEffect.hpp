#pragma once
// What the infinite-health power-up does, carried by the object the power-up switches on: while
// this component's object is on, damage takes no health from the hero.
#include "engine/core/component.hpp"
#include "engine/kit/kit.hpp"

namespace game {

class InfiniteHealthEffect : public engine::Component {
  public:
    engine::ObjectRef hero;  // the object tagged "Player" when unset

    void on_enable();
    void on_disable();
    void update();

  private:
    void take_hold();
    engine::Handle<engine::character> held_;
};

void register_InfiniteHealthEffect();

}  // namespace game
