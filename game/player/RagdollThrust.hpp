#pragma once
// On the ragdoll that replaces a dead melee enemy: flung backwards from the way the enemy faced when
// a power killed it, otherwise the way the hero faces; removed 6 s later.
#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"
#include "engine/physics/physics.hpp"

namespace game {

class IAmPlayer;

class RagdollThrust : public engine::Component {
  public:
    static constexpr float lifetime = 6.0f;

    float thrust = 0;
    engine::Handle<engine::body> rb;
    engine::Handle<IAmPlayer> amPlayer;
    bool isPower = false;

    engine::Routine start();
    engine::Routine removeMe();
};

void register_RagdollThrust();

}  // namespace game
