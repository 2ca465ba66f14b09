#pragma once
// A trigger zone that fires its event each time the hero enters it; it never disarms itself.
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"

namespace engine {
class Collider;
}

namespace game {

class trigger : public engine::Component {
  public:
    engine::Event OnEnter;

    void on_trigger_enter(engine::Collider& other);
};

void register_trigger();

}  // namespace game
