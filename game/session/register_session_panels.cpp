/*
 * Calls the registration functions of eight session components, from the mission panels to the
 * trigger zones, in one place; a further component of this kind joins them by adding its call
 * here.
 */
#include "game/session/register_session_panels.hpp"

#include "game/session/DestroyTime.hpp"
#include "game/session/MissionCompleteController.hpp"
#include "game/session/RevertToGame.hpp"
#include "game/session/UIController.hpp"
#include "game/session/restart.hpp"
#include "game/session/showOthers.hpp"
#include "game/session/test.hpp"
#include "game/session/trigger.hpp"

namespace game {

void register_session_panels() {
    register_RevertToGame();
    register_UIController();
    register_MissionCompleteController();
    register_restart();
    register_DestroyTime();
    register_test();
    register_trigger();
    register_showOthers();
}

}  // namespace game
