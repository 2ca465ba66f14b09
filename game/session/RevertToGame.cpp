/*
 * Drives a mission level by showing and hiding groups of objects while timelines play.
 * PlayStartScene shows CutScenes and hides GamePlayObjects, and RevertEverything swaps them back.
 * Winning runs through MissionComplete, which plays the ending, and EndMenu, which pauses it and
 * shows the panel; losing runs through ActiveGameOver and the delayed GameOver. Unlocked levels
 * and the adss_pause flag are handed on through the saved preferences.
 */
#include "game/session/RevertToGame.hpp"

#include "engine/core/registrar.hpp"
#include "engine/scene/scene.hpp"
#include "game/common/objects.hpp"
#include "game/common/saturating.hpp"
#include "game/common/saved_prefs.hpp"
#include "game/loading/current_level.hpp"
#include "game/session/UIController.hpp"

namespace game {

void RevertToGame::start() {
    world().time().set_time_scale(1);
}

void RevertToGame::PlayStartScene() {
    if (auto* t = PlayeStartScene.get()) t->play();
    set_shown(CutScenes, true);
    set_shown(GamePlayObjects, false);
}

void RevertToGame::RevertEverything() {
    if (auto* t = PlayeStartScene.get()) t->stop();
    set_shown(CutScenes, false);
    set_shown(GamePlayObjects, true);
}

void RevertToGame::revertFromJump() {
    set_shown(CutScenes, false);
    set_shown(GamePlayObjects, true);
    set_shown(coli, true);
}

void RevertToGame::MissionComplete() {
    // A repeated call still plays the ending, but once keeps this unlock from being written again.
    // With a stored LoadGame of 2, level_key(3) is set to 1.
    if (!once) {
        auto& p = prefs(world());
        p.set_int(level_key(saturating_add(p.get_int(keys::LoadGame), 1)), 1);
        once = true;
    }
    set_all_shown(hideObjOnEnd, false);
    if (auto* t = PlayeStartScene.get()) t->stop();
    set_shown(CutScenes, true);
    set_shown(GamePlayObjects, false);
    if (auto* t = PlayeEndScene.get()) t->play();
}

void RevertToGame::EndMenu() {
    if (auto* t = PlayeEndScene.get()) t->pause();
    set_shown(panelMissionComplete, true);
    auto& p = prefs(world());
    // Here the next level is counted from the level in play, not from LoadGame: build index 4
    // marks level_key(5).
    p.set_int(level_key(level_in_play(world()).build_index + 1), 1);
    p.set_int(keys::adss_pause, 1);
}

void RevertToGame::showAdsMissionComplete() {
    prefs(world()).set_int(keys::adss_pause, 1);
}

void RevertToGame::ActiveGameOver() {
    set_shown(UI, false);
    // The clock is left running during the three-second delay; GameOver stops it once the panel is
    // up.
    invoke("GameOver", 3);
}

void RevertToGame::GameOver() {
    set_shown(gameOver, true);
    world().time().set_time_scale(0);
    prefs(world()).set_int(keys::adss_pause, 1);
}

void register_RevertToGame() {
    engine::register_component<RevertToGame>("RevertToGame")
        .HC_FIELD(GamePlayObjects)
        .HC_FIELD(CutScenes)
        .HC_FIELD(PlayeStartScene)
        .HC_FIELD(PlayeEndScene)
        .HC_FIELD(iController)
        .HC_FIELD(hideObjOnStart)
        .HC_FIELD(hideObjOnEnd)
        .HC_FIELD(panelMissionComplete)
        .HC_FIELD(gameOver)
        .HC_FIELD(UI)
        .HC_FIELD(coli)
        .HC_FIELD(thirdPersonController)
        .HC_FIELD(delayCheck)
        .HC_FIELD(once)
        .HC_OP(PlayStartScene)
        .HC_OP(RevertEverything)
        .HC_OP(revertFromJump)
        .HC_OP(MissionComplete)
        .HC_OP(EndMenu)
        .HC_OP(showAdsMissionComplete)
        .HC_OP(ActiveGameOver)
        .HC_OP(GameOver);
}

}  // namespace game
