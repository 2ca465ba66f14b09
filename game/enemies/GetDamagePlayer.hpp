#pragma once
// Turns each entry of a collider tagged "EnemyHit" (an enemy's fist or foot, a bullet) into one hit
// on the hero, through the hero controller's take-damage with its hit reaction.
#include "engine/core/component.hpp"

namespace engine {
class Collider;
}

namespace game {

class GetDamagePlayer : public engine::Component {
  public:
    int damage = 0;

    void on_trigger_enter(engine::Collider& other);
};

void register_GetDamagePlayer();

}  // namespace game
