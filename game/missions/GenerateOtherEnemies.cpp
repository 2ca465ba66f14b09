/*
 * Polls a list of enemies and, once it is empty, shows the next object and destroys its own. A
 * list that is empty from the start counts as a finished wave at the first check.
 */
#include "game/missions/GenerateOtherEnemies.hpp"

#include "engine/core/registrar.hpp"
#include "game/common/objects.hpp"
#include "game/missions/enemy_list.hpp"

namespace game {

void GenerateOtherEnemies::start() {
    invoke_repeating("CheckAllEnemiesDeath", 1, 1);
}

void GenerateOtherEnemies::CheckAllEnemiesDeath() {
    if (!enemies.empty()) {
        // The check that removes the last entry still returns; the next one, a second later, finds
        // the list empty and goes on.
        prune_destroyed(enemies);
        return;
    }
    if (!isFinal) set_shown(nextEnemies, true);
    world().destroy(&game_object());
}

void register_GenerateOtherEnemies() {
    engine::register_component<GenerateOtherEnemies>("GenerateOtherEnemies")
        .HC_FIELD(enemies)
        .HC_FIELD(currentObjective)
        .HC_FIELD(nextEnemies)
        .HC_FIELD(isFinal)
        .HC_OP(CheckAllEnemiesDeath);
}

}  // namespace game
