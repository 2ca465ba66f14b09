/*
 * Turns the hero's entry into a volume into the isPlayerDetect flag, which the enemy's next frame
 * step reads to start the chase.
 */
#include "game/enemies/DetectPlayer.hpp"

#include "engine/core/registrar.hpp"
#include "engine/physics/collider.hpp"
#include "game/common/objects.hpp"
#include "game/enemies/EnemyAI.hpp"

namespace game {

void DetectPlayer::on_trigger_enter(engine::Collider& other) {
    if (!other.game_object().compare_tag("Player")) return;
    // If the enemy is already gone the flag is skipped, but the volume still switches off and a
    // monster's objects still appear.
    if (EnemyAI* e = enemyAI.get()) e->isPlayerDetect = true;
    game_object().set_active(false);
    if (isMonster) {
        set_shown(healt, true);
        set_shown(allEnemies, true);
    }
}

void register_DetectPlayer() {
    engine::register_component<DetectPlayer>("DetectPlayer")
        .HC_FIELD(enemyAI)
        .HC_FIELD(isMonster)
        .HC_FIELD(healt)
        .HC_FIELD(allEnemies);
}

}  // namespace game
