#pragma once
// A trigger zone that shows one object when the hero enters it.
#include "engine/core/component.hpp"

namespace engine {
class Collider;
}

namespace game {

class showOthers : public engine::Component {
  public:
    engine::ObjectRef more;

    void on_trigger_enter(engine::Collider& other);
};

void register_showOthers();

}  // namespace game
