#pragma once
// The body the guarding power-up effects share (InfiniteBulletsEffect, InfiniteHealthEffect),
// carried by the object the power-up switches on: while that object is on, the hero's Target
// component holds one guard (added with Add, taken back with Remove).
#include "engine/core/component.hpp"
#include "engine/core/world.hpp"

namespace game {

template <class Target, void (Target::*Add)(), void (Target::*Remove)()>
class HeroGuardEffect : public engine::Component {
  public:
    engine::ObjectRef hero;  // the object tagged "Player" when unset

    void on_enable() { take_hold(); }
    // The hero may come into play after the effect: it is looked for until found.
    void update() { take_hold(); }
    void on_disable() {
        if (Target* t = held_.get()) (t->*Remove)();
        held_ = nullptr;
    }

  private:
    void take_hold() {
        if (held_) return;
        engine::GameObject* h = hero.get();
        if (!h) h = world().find_with_tag("Player");
        Target* t = h ? h->get_component<Target>() : nullptr;
        if (!t) return;
        (t->*Add)();
        held_ = t;
    }

    engine::Handle<Target> held_;
};

}  // namespace game
