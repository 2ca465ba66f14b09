#pragma once
// A melee enemy's detection volume: the hero entering it marks the enemy as having detected him,
// once (the volume switches itself off). A monster's volume also shows its health bar and a group
// of further enemies.
#include "engine/core/component.hpp"

namespace engine {
class Collider;
}

namespace game {

class EnemyAI;

class DetectPlayer : public engine::Component {
  public:
    engine::Handle<EnemyAI> enemyAI;
    bool isMonster = false;
    engine::ObjectRef healt;
    engine::ObjectRef allEnemies;

    void on_trigger_enter(engine::Collider& other);
};

void register_DetectPlayer();

}  // namespace game
