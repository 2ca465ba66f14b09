#pragma once
// Spins this object about the vertical world axis through `rotationPoint`, `rotSpeed` degrees
// every frame (per frame, not per second).
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

namespace game {

class rotate : public engine::Component {
  public:
    engine::ObjectRef rotationPoint;
    float rotSpeed = 0.0f;

    void update();
};

void register_rotate();

}  // namespace game
