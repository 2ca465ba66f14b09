#pragma once
// Lets a model that plays the hero's clips without the hero's powers accept the TrailsOff event.
#include "engine/core/component.hpp"

namespace game {

class DummyScript : public engine::Component {
  public:
    void TrailsOff() {}
};

void register_DummyScript();

}  // namespace game
