#pragma once
// The gunman, as far as the hit relay on its bones needs it: its health and its damage entry.
// The rest of its behaviour (patrol, hearing shots, chase, shoot, death) joins this class.
#include "engine/core/component.hpp"

namespace game {

class ShootingAI : public engine::Component {
  public:
    int Health = 0;

    void Damage(int damage) { Health -= damage; }
};

}  // namespace game
