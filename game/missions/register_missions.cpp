/*
 * Gathers the registration of the mission components behind one call, so start-up code needs a
 * single header. A new mission component must be added here as well as included above, or this
 * call will not register it.
 */
#include "game/missions/register_missions.hpp"

#include "game/missions/DialogGenerator.hpp"
#include "game/missions/GenerateOtherEnemies.hpp"
#include "game/missions/ObjectiveCompleteTask.hpp"
#include "game/missions/TraningLevelDeathCount.hpp"
#include "game/missions/TypeMessage.hpp"
#include "game/missions/enable_event.hpp"
#include "game/missions/nextObjetive.hpp"
#include "game/missions/turnOffBomb.hpp"

namespace game {

void register_missions_components() {
    register_ObjectiveCompleteTask();
    register_GenerateOtherEnemies();
    register_TraningLevelDeathCount();
    register_nextObjetive();
    register_turnOffBomb();
    register_TypeMessage();
    register_DialogGenerator();
    register_enable_event();
}

}  // namespace game
