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

    // The frame step's operations, defined inline beside FrameStep in Components.cpp so that the
    // pass runs them without a call each.
    void PlayAudio(const engine::AssetRef& clip) { enemyAI->PlayAudio(clip); }
    void Look();
    void DetectDistance();
    void SetAnimatorParam(float _InputVertical, float _dumpingInputVertical);
    void Navegation();
    void AnimationLinker();
    void Strafing() {}

    // Where the objects the enemies measure against (the hero, the waypoints) stand, read once
    // in a pass: a handful of objects that every enemy shares, so the step does not look each one
    // up for every enemy. Forgotten whenever a step moves an object (a turn) or ends one (a death).
    struct Point {
        const engine::World* world = nullptr;
        engine::SlotId id;
        const engine::GameObject* object = nullptr;  // null: the reference is empty or its object gone
        engine::Vec3 position{0.0f};
    };
    const Point& point(const engine::ObjectRef& ref);
    void forget_points();

  private:
    void ProcessHit();
    void ShowHealth(float value);
    void SetAgentSpeed(float value);

    static constexpr uint32_t point_slots = 8;
    Point points_[point_slots];
    // The enemy's references, resolved once at the start of each frame step.
    const Point* target_ = nullptr;
    engine::nav_agent* nav_ = nullptr;
    engine::animator* animator_ = nullptr;
};

}  // namespace game
