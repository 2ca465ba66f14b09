#pragma once
// The cut-scene controller of a mission level: switches between the cut-scene objects and the
// play objects, plays the opening and ending cut scenes, unlocks the next level when the mission
// is won, and shows the mission-complete and game-over panels.
#include <vector>

#include "engine/anim/anim.hpp"
#include "engine/core/component.hpp"

namespace game {

class UIController;

class RevertToGame : public engine::Component {
  public:
    engine::ObjectRef GamePlayObjects;
    engine::ObjectRef CutScenes;
    engine::Handle<engine::timeline_player> PlayeStartScene;
    engine::Handle<engine::timeline_player> PlayeEndScene;
    engine::Handle<UIController> iController;
    std::vector<engine::ObjectRef> hideObjOnStart;
    std::vector<engine::ObjectRef> hideObjOnEnd;
    engine::ObjectRef panelMissionComplete;
    engine::ObjectRef gameOver;
    engine::ObjectRef UI;
    engine::ObjectRef coli;
    engine::ObjectRef thirdPersonController;
    bool delayCheck = false;
    bool once = false;

    void start();
    void PlayStartScene();
    void RevertEverything();
    void revertFromJump();
    void MissionComplete();
    void EndMenu();
    void showAdsMissionComplete();
    void ActiveGameOver();
    void GameOver();
};

void register_RevertToGame();

}  // namespace game
