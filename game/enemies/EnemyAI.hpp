#pragma once
// The melee thug: its data, its hit intake, its death, its timed routines and the receivers of its
// attack-animation events. It has no frame step of its own: EnemyAISystem runs the frame step of
// every thug in one batched pass (see Components.hpp).
#include <cstdint>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/routine.hpp"

namespace engine {
class animator;
class audio_source;
class Collider;
class nav_agent;
class slider;
}  // namespace engine

namespace game {

class RagdollThrust;

class EnemyAI : public engine::Component, public engine::TransformWatcher {
  public:
    enum class EnemyAIState : int32_t {
        Idle = 0,
        Walk = 1,
        Run = 2,
        Attack = 3,
        Death = 4,
        Patrol = 5,
        Hit = 6
    };

    engine::Handle<engine::animator> animator;
    float InputVertical = 0.0f;
    int Attack_ID = 0;
    float dumpingInputVertical = 0.0f;
    float maxDistanceToWalk = 0.0f;
    float maxDistanceToRun = 0.0f;
    float minDistanceToAttack = 0.0f;
    bool isAttacking = false;
    bool Strafing = false;
    int StrafingRightOrLeft = 0;
    EnemyAIState enemyAIState = EnemyAIState::Idle;
    float speed = 0.0f;
    engine::Handle<engine::nav_agent> nav;
    engine::ObjectRef points;
    engine::ObjectRef target;
    bool checkDalayWalk = false;
    bool checkDalayRun = false;
    bool isPlayerDetect = false;
    int currentWaypoint = 0;
    int totalWaypointPassed = 0;
    int nextWaypointPassRadius = 1;
    int lap = 0;
    std::vector<engine::ObjectRef> waypointsContainer;
    float navWalkSpeed = 2.0f;
    float navRunSpeed = 4.0f;
    float navStopDistance = 1.5f;
    float TimerWalk = 0.0f;
    float TimerRun = 0.0f;
    float DelayTimeWalk = 0.0f;
    float DelayTimeRun = 0.0f;
    float lookAtSpeed = 0.0f;
    int health = 0;
    engine::TemplateRef ragDoll;
    int hitPower = 0;
    bool isPatrolIdle = false;
    bool isHit = false;
    bool isDie = false;
    bool detectOnce = false;
    bool isHitByPower = false;
    // The thrust component of the ragdoll copy made at death, found on the copy rather than at the
    // start step (a template has no components to point at); it carries how the enemy died.
    engine::Handle<RagdollThrust> ragdollThrust;
    bool attackDelay = false;
    float attackDelayTime = 0.0f;
    int healthReduce = 0;
    int healthReduceByPower = 0;
    bool isMonster = false;
    engine::ObjectRef rightHand;
    engine::ObjectRef leftHand;
    engine::ObjectRef rightLeg;
    engine::ObjectRef leftLeg;
    engine::Handle<engine::audio_source> audioSource;
    engine::AssetRef deathSound;
    engine::AssetRef attackSound;
    engine::AssetRef hitSound;
    engine::Handle<engine::slider> slider;
    bool once = false;

    void on_enable();
    void on_disable();
    void on_trigger_enter(engine::Collider& other);

    void playerDetected() { isPlayerDetect = true; }
    void PatrolingDelayCall();
    void DelayWalkCall();
    void DelayRunCall();
    void AttackDelayCall();

    engine::Routine DelayWalk();
    engine::Routine DelayRun();
    engine::Routine PatrolingDelay();
    engine::Routine AttackDelay();
    engine::Routine removeMe();

    void death();

    void ShowRightHand();
    void ShowLeftHand();
    void ShowRightLeg();
    void ShowLeftLeg();
    void HideRightHand();
    void HideLeftHand();
    void HideRightLeg();
    void HideLeftLeg();

    void PlayAudio(const engine::AssetRef& clip);
    void getRagdoll() {}

    // Animator parameter and layer ids, looked up once per animator (-1 when it lacks one).
    struct AnimatorIds {
        const engine::animator* bound = nullptr;
        int inputVertical = -1;
        int inputVertical2 = -1;
        int attackId = -1;
        int getHit = -1;
        int death = -1;
        int lowerBody = -1;
    };
    const AnimatorIds& animator_ids(engine::animator& a);

    // The object's world placement as the frame step reads it: a copy beside the enemy's own data,
    // read again from the object only after it (or an ancestor) moved; always while the enemy is
    // switched off, when nothing tells it of moves.
    struct Placement {
        engine::Vec3 position{0.0f};
        engine::Quat rotation{1, 0, 0, 0};
        engine::Vec3 scale{1.0f};
    };
    const Placement& placement() {
        if (moved_ || !watching_) read_placement();
        return placement_;
    }
    void transform_changed(engine::GameObject&) override { moved_ = true; }

  private:
    void read_placement();
    Placement placement_;
    bool moved_ = true;
    bool watching_ = false;
    void switch_limbs_off();
    AnimatorIds ids_;
};

void register_EnemyAI();

}  // namespace game
