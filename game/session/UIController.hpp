#pragma once
// Four panels of a mission level (play, pause, game over, mission complete); one button both
// pauses and resumes.
#include "engine/core/component.hpp"

namespace game {

class UIController : public engine::Component {
  public:
    engine::ObjectRef panelPlay;
    engine::ObjectRef panelPuase;
    engine::ObjectRef panelGameOver;
    engine::ObjectRef panelMissionComplete;
    bool isPause = false;

    void callGamePlay();
    void callGamePause();
    void callGameOver();
    void callMissionComplete();
};

void register_UIController();

}  // namespace game
