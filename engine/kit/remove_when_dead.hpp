#pragma once
#include "engine/core/component.hpp"

namespace engine {

// Takes a fallen character's body out of the world: bound to the character's on_dead event,
// remove_later() destroys the object `seconds` of game time later, so the fall can be seen first.
class remove_when_dead : public Component {
  public:
    float seconds = 3.0f;

    void remove_later();
    void remove();
};

void register_remove_when_dead();

}  // namespace engine
