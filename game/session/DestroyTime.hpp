#pragma once
// Removes its own object 5 seconds of game time after it starts.
#include "engine/core/component.hpp"

namespace game {

class DestroyTime : public engine::Component {
  public:
    void start();
    void Destroy();
};

void register_DestroyTime();

}  // namespace game
