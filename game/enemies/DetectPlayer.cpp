#include "game/enemies/DetectPlayer.hpp"

#include "engine/core/registrar.hpp"
#include "engine/physics/collider.hpp"
#include "game/common/objects.hpp"
#include "game/enemies/EnemyAI.hpp"

namespace game {

void DetectPlayer::on_trigger_enter(engine::Collider& other) {
    if (!other.game_object().compare_tag("Player")) return;
    if (EnemyAI* e = enemyAI.get()) e->isPlayerDetect = true;
    game_object().set_active(false);
    if (isMonster) {
        set_shown(healt, true);
        set_shown(allEnemies, true);
    }
}

void register_DetectPlayer() {
    engine::register_component<DetectPlayer>("DetectPlayer")
        .field("enemyAI", &DetectPlayer::enemyAI)
        .field("isMonster", &DetectPlayer::isMonster)
        .field("healt", &DetectPlayer::healt)
        .field("allEnemies", &DetectPlayer::allEnemies);
}

}  // namespace game
