/*
 * Shows one of four panels at a time by setting all four on each change, so no earlier panel stays
 * up whatever came before. Play runs the clock at 1, while pause and mission complete set it to 0.
 * isPause records whether the next callGamePause opens the pause panel or goes back to play.
 */
#include "game/session/UIController.hpp"

#include "engine/core/registrar.hpp"
#include "game/common/objects.hpp"
#include "game/common/saved_prefs.hpp"

namespace game {

void UIController::callGamePlay() {
    set_shown(panelPlay, true);
    set_shown(panelPuase, false);
    set_shown(panelGameOver, false);
    set_shown(panelMissionComplete, false);
    world().time().set_time_scale(1);
}

void UIController::callGamePause() {
    if (isPause) {
        callGamePlay();
        isPause = false;
        world().time().set_time_scale(1);
        return;
    }
    set_shown(panelPlay, false);
    set_shown(panelPuase, true);
    set_shown(panelGameOver, false);
    set_shown(panelMissionComplete, false);
    // Written on entering pause only; the resume branch has returned by now.
    prefs(world()).set_int(keys::adss_pause, 1);
    world().time().set_time_scale(0);
    isPause = true;
}

// Swaps the panels and leaves the time scale as it is.
void UIController::callGameOver() {
    set_shown(panelPlay, false);
    set_shown(panelPuase, false);
    set_shown(panelGameOver, true);
    set_shown(panelMissionComplete, false);
}

void UIController::callMissionComplete() {
    set_shown(panelPlay, false);
    set_shown(panelPuase, false);
    set_shown(panelGameOver, false);
    set_shown(panelMissionComplete, true);
    world().time().set_time_scale(0);
}

void register_UIController() {
    engine::register_component<UIController>("UIController")
        .HC_FIELD(panelPlay)
        .HC_FIELD(panelPuase)
        .HC_FIELD(panelGameOver)
        .HC_FIELD(panelMissionComplete)
        .HC_FIELD(isPause)
        .HC_OP(callGamePlay)
        .HC_OP(callGamePause)
        .HC_OP(callGameOver)
        .HC_OP(callMissionComplete);
}

}  // namespace game
