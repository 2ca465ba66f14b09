#pragma once
// The boss fight's hand-over: once a second it looks at the boss, and the first time the boss's
// health is below minHealthForJump it resets the boss to a fresh patrol, refills the hero's rage,
// hides the play world and plays the jump cut scene; the cut scene's end calls revert().
#include "engine/anim/anim.hpp"
#include "engine/controls/virtual_button.hpp"
#include "engine/core/component.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/ui.hpp"

namespace game {

class EnemyAI;
class PlayerManager;

class DURAROZOD_jump : public engine::Component {
  public:
    engine::Handle<engine::timeline_player> JumpCutScene;
    engine::Handle<EnemyAI> enemyAI;
    float minHealthForJump = 0;
    engine::ObjectRef cutsceneObject;
    engine::ObjectRef GamePlayObjects;
    engine::ObjectRef enemies;
    engine::ObjectRef player;
    engine::ObjectRef hud;
    engine::ObjectRef enemyPoint;
    engine::ObjectRef point1;
    engine::ObjectRef point2;
    engine::ObjectRef point1New;
    engine::ObjectRef point2New;
    engine::Handle<PlayerManager> playerManager;
    engine::Handle<engine::slider> slider;
    engine::Handle<engine::animator> animatorPlayer;
    engine::Handle<engine::virtual_button> buttonHandler;
    engine::Handle<engine::camera> mainCam;
    bool once = false;

    void start();
    void CheckingForJump();
    void revert();
};

void register_DURAROZOD_jump();

}  // namespace game
