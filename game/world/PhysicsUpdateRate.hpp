#pragma once
// Sets the physics rate at its start step: a fixed step of 1 / updatesPerSecond seconds.
#include "engine/core/component.hpp"

namespace game {

class PhysicsUpdateRate : public engine::Component {
  public:
    int updatesPerSecond = 60;

    void start();
};

void register_PhysicsUpdateRate();

}  // namespace game
