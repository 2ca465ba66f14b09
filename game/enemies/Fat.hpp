#pragma once
// The brute: a heavy melee enemy with a health bar and its own frame step. It patrols its
// waypoints until its eyes see the hero or it is hit, then walks or runs after its target and,
// within reach, attacks with a random attack number; each attack animation ends in EndAttack(),
// which hurts the hero when he is still close. With isMoreTargets it switches its attention
// between the hero and a companion. At 0 health it fires OnDeath, leaves a ragdoll and is gone.
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/kit/damage.hpp"

namespace engine {
class animator;
class audio_source;
class hero_controller;
class nav_agent;
class slider;
}  // namespace engine

namespace game {

class field_of_view_sensor;

class Fat : public engine::Component {
  public:
    enum class FatState : int32_t { Idle = 0, Walk = 1, Run = 2, Attack = 3, Death = 4, Patrol = 5 };

    FatState fatState = FatState::Idle;
    engine::Handle<engine::animator> animator;
    float InputVertical = 0.0f;
    int Attack_ID = 0;
    float dumpingInputVertical = 0.0f;
    float maxDistanceToWalk = 0.0f;
    float maxDistanceToRun = 0.0f;
    float minDistanceToAttack = 0.0f;
    bool isAttacking = false;
    engine::Handle<engine::nav_agent> navMeshAgent;
    bool isPlayerDetect = false;
    int currentWaypoint = 0;
    int lap = 0;
    int totalWaypointPassed = 0;
    int nextWaypointPassRadius = 40;
    std::vector<engine::ObjectRef> waypointsContainer;
    engine::ObjectRef target;
    bool isPatrolIdle = false;
    bool patroingStopDistance = false;
    engine::Handle<field_of_view_sensor> fieldOfView;
    engine::Handle<engine::audio_source> audioSource;
    engine::AssetRef attackAudioClip;
    engine::AssetRef attackAudioClip2;
    engine::AssetRef deathAudioClip;
    engine::AssetRef getHitAudioClip;
    std::vector<engine::AssetRef> idleAudioClips;
    int health = 0;
    engine::Handle<engine::slider> HealthSlider;
    engine::TemplateRef fatRagdoll;
    std::vector<engine::ObjectRef> bothTarget;
    bool isMoreTargets = false;
    engine::Damage hitDamage;
    engine::Handle<engine::hero_controller> thirdPersonController;
    engine::Event OnDeath;
    bool checkDalayWalk = false;
    bool checkDalayRun = false;
    bool getHitDelay = false;
    bool HitingDelay = false;
    bool isPlayerTarget = false;
    bool delayTargetArrived = false;
    float playerTargetingTime = 0.0f;
    float adamTargetingTime = 0.0f;
    float attackDamageDistance = 2.5f;

    void start();
    void update();

    void GetHit(float damage);
    void EndAttack();
    void Attack();
    void startTargetingInvoke();
    void getTarget();
    void targetInterchangeDelay();
    void PlaySound(std::string clip);
    void playAttackSound() {}
    void playAttackSound2() {}
    void playGetHitkSound() {}

    void Look();
    void DetectDistance();
    void SetAnimatorParam(float goal, float factor);
    void Navegation();
    void AnimationLinker();
    void HealthListner();
    engine::GameObject* GetClosestTarget(const std::vector<engine::ObjectRef>& targets) const;

    engine::Routine DelayWalk();
    engine::Routine DelayRun();
    engine::Routine PatrolingDelay();
    engine::Routine IdleSounds();
    engine::Routine idleTime();
    engine::Routine HitDelay();

  private:
    void set_speed(float speed);
    void die();

    int p_input_vertical_ = -1;
    int p_input_vertical2_ = -1;
    int p_attack_id_ = -1;
    int lower_body_ = -1;
    bool died_ = false;
};

void register_Fat();

}  // namespace game
