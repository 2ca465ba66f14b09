#include "game/session/register_session_panels.hpp"

#include "game/session/DestroyTime.hpp"
#include "game/session/MissionCompleteController.hpp"
#include "game/session/RevertToGame.hpp"
#include "game/session/UIController.hpp"
#include "game/session/restart.hpp"

namespace game {

void register_session_panels() {
    register_RevertToGame();
    register_UIController();
    register_MissionCompleteController();
    register_restart();
    register_DestroyTime();
}

}  // namespace game
