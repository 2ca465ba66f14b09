#pragma once
// Pulses an object on and off, half a second each, from a second after it starts: the rage
// effect's "HitByPower" volumes, which melee enemies feel each time they switch on around them.
#include "engine/core/component.hpp"

namespace game {

class RagePowerHit : public engine::Component {
  public:
    engine::ObjectRef power;
    bool isShow = false;

    void start();
    void BlowUp();
};

void register_RagePowerHit();

}  // namespace game
