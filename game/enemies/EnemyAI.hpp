#pragma once
// The melee thug: its data, its hit intake, its death, its timed routines and the receivers of its
// attack-animation events. It has no frame step of its own: EnemyAISystem runs the frame step of
// every thug in one batched pass (see Components.hpp).
#include <cstdint>
#include <limits>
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

    // Laid out for the batched pass: what its frame step reads and writes in a steady frame comes
    // first, packed into the slot's first cache lines (beginning right after the component's own
    // header, which the pass reads too), and the rest after it. Scene files and --describe list the
    // fields in the component's own order (register_EnemyAI).
    bool isDie = false;
    bool isHit = false;
    bool isPatrolIdle = false;
    bool isPlayerDetect = false;
    bool checkDalayWalk = false;
    bool checkDalayRun = false;
    bool isAttacking = false;

  private:
    friend struct Components;
    bool moved_ = true;  // the object (or an ancestor) moved since placement_ was read

  public:
    EnemyAIState enemyAIState = EnemyAIState::Idle;
    int health = 0;
    float InputVertical = 0.0f;
    float dumpingInputVertical = 0.0f;
    float lookAtSpeed = 0.0f;
    float minDistanceToAttack = 0.0f;
    float maxDistanceToWalk = 0.0f;
    float maxDistanceToRun = 0.0f;
    float navWalkSpeed = 2.0f;
    int currentWaypoint = 0;
    int nextWaypointPassRadius = 1;

  private:
    // The value last given to the health bar, and (below) the bar it went to: the pass is the
    // bar's only writer, so an unchanged value is not written again. NaN before the first write.
    float bar_shown_ = std::numeric_limits<float>::quiet_NaN();
    bool watching_ = false;  // on_enable ran: moves are reported
    // The bits of the last horizontal direction to the target, and (below) the rotation looking
    // along it: a target that did not move relative to the enemy costs no trigonometry.
    bool look_known_ = false;
    uint32_t look_x_ = 0;
    uint32_t look_z_ = 0;

  public:
    engine::ObjectRef target;
    engine::Handle<engine::slider> slider;
    std::vector<engine::ObjectRef> waypointsContainer;

  private:
    engine::SlotId bar_slot_;
    // The object's world placement, read again from the object only after it (or an ancestor)
    // moved, and always while the enemy is switched off, when nothing tells it of moves.
    struct Placement {
        engine::Vec3 position{0.0f};
        engine::Quat rotation{1, 0, 0, 0};
        engine::Vec3 scale{1.0f};
    };
    Placement placement_;
    engine::Quat look_wanted_{1, 0, 0, 0};

  public:
    engine::Handle<engine::nav_agent> nav;
    engine::Handle<engine::animator> animator;
    // Read on the less common paths: a hit, an attack, a detection, an agent or animator.
    bool isHitByPower = false;
    bool detectOnce = false;
    bool attackDelay = false;
    int Attack_ID = 0;
    float navRunSpeed = 4.0f;
    float navStopDistance = 1.5f;

  public:
    bool Strafing = false;
    int StrafingRightOrLeft = 0;
    float speed = 0.0f;
    engine::ObjectRef points;
    int totalWaypointPassed = 0;
    int lap = 0;
    float TimerWalk = 0.0f;
    float TimerRun = 0.0f;
    float DelayTimeWalk = 0.0f;
    float DelayTimeRun = 0.0f;
    engine::TemplateRef ragDoll;
    int hitPower = 0;
    // The thrust component of the ragdoll copy made at death, found on the copy rather than at the
    // start step (a template has no components to point at); it carries how the enemy died.
    engine::Handle<RagdollThrust> ragdollThrust;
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

    // The object's world placement as the frame step reads it (see placement_).
    const auto& placement() {
        if (moved_ || !watching_) read_placement();
        return placement_;
    }
    void transform_changed(engine::GameObject&) override { moved_ = true; }

    // Asks into the cache what the batched pass's step of this enemy will read: the start of its
    // slot, up to and including the pass's own copies, and the waypoint it approaches.
    static void prefetch_step(const EnemyAI& e) {
        const char* at = reinterpret_cast<const char*>(&e);
        const char* end = reinterpret_cast<const char*>(&e.isHitByPower);
        for (; at < end; at += 64) __builtin_prefetch(at);
        __builtin_prefetch(end);
    }
    static void prefetch_waypoint(const EnemyAI& e) {
        const auto at = static_cast<std::size_t>(e.currentWaypoint);
        if (at < e.waypointsContainer.size()) __builtin_prefetch(e.waypointsContainer.data() + at);
    }

  private:
    void read_placement();
    void switch_limbs_off();
    AnimatorIds ids_;
};

void register_EnemyAI();

}  // namespace game
