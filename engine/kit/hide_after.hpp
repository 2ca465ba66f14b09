#pragma once
#include "engine/core/component.hpp"

namespace engine {

// Switches its own object off `seconds` of game time after each switch-on, so a one-shot effect
// object (a shockwave, a burst of particles) is ready to be switched on again. A switch-on before
// the time is up starts the count again. With destroy_object set the object is destroyed instead
// (a spawned copy that is not used again).
class hide_after : public Component {
  public:
    float seconds = 1.0f;
    bool destroy_object = false;

    void on_enable();
    void hide();
};

void register_hide_after();

}  // namespace engine
