#pragma once
// The per-enemy record of the batched enemy pass: the melee enemy and its own transform, built
// afresh for each enemy in each pass. Its operations are the melee enemy's frame step.
#include "engine/core/event.hpp"
#include "engine/core/game_object.hpp"
#include "game/enemies/EnemyAI.hpp"

namespace engine {
class animator;
class nav_agent;
}  // namespace engine

namespace game {

struct Components {
    EnemyAI* enemyAI = nullptr;
    engine::GameObject* transform = nullptr;
    float deltaTime = 0.0f;  // the frame's game time, for Look

    // The frame step, in order: health bar, hit processing, the state's actions, Navegation,
    // AnimationLinker. A dead enemy only has its health bar set to 0.
    void FrameStep();

    void PlayAudio(const engine::AssetRef& clip) { enemyAI->PlayAudio(clip); }
    void Look();
    void DetectDistance();
    void SetAnimatorParam(float _InputVertical, float _dumpingInputVertical);
    void Navegation();
    void AnimationLinker();
    void Strafing() {}

  private:
    void ProcessHit();
    void SetAgentSpeed(float value);

    // The enemy's references, resolved once at the start of each frame step.
    const engine::GameObject* target_ = nullptr;
    engine::nav_agent* nav_ = nullptr;
    engine::animator* animator_ = nullptr;
};

}  // namespace game
