#include "game/enemies/EnemyAI.hpp"

#include "engine/anim/animator.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/registrar.hpp"
#include "engine/kit/ragdoll.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/physics/collider.hpp"
#include "engine/ui/ui.hpp"
#include "game/common/objects.hpp"
#include "game/player/RagdollThrust.hpp"

namespace game {

void EnemyAI::on_trigger_enter(engine::Collider& other) {
    const engine::GameObject& o = other.game_object();
    if (o.compare_tag("HeroHand")) {
        isHit = true;
    } else if (o.compare_tag("HitByPower")) {
        isHitByPower = true;
        isHit = true;
    }
}

void EnemyAI::PatrolingDelayCall() {
    start_routine(PatrolingDelay());
}
void EnemyAI::DelayWalkCall() {
    start_routine(DelayWalk());
}
void EnemyAI::DelayRunCall() {
    start_routine(DelayRun());
}
void EnemyAI::AttackDelayCall() {
    start_routine(AttackDelay());
}

engine::Routine EnemyAI::DelayWalk() {
    co_await engine::wait_seconds(TimerWalk);
    enemyAIState = EnemyAIState::Walk;
    checkDalayWalk = false;
}

engine::Routine EnemyAI::DelayRun() {
    co_await engine::wait_seconds(TimerRun);
    enemyAIState = EnemyAIState::Run;
    checkDalayRun = false;
    checkDalayWalk = false;
}

engine::Routine EnemyAI::PatrolingDelay() {
    co_await engine::wait_seconds(world().random().range(2, 5));
    isPatrolIdle = false;
}

engine::Routine EnemyAI::AttackDelay() {
    co_await engine::wait_real_seconds(1);
    Attack_ID = 0;
    co_await engine::wait_real_seconds(attackDelayTime);
    attackDelay = false;
}

engine::Routine EnemyAI::removeMe() {
    co_await engine::wait_seconds(6);
    world().destroy(&game_object());
}

void EnemyAI::death() {
    engine::GameObject& self = game_object();
    if (!isMonster) {
        if (!ragDoll.empty()) {
            engine::GameObject* copy = world().instantiate(ragDoll.name, self.position(), self.rotation());
            if (copy) {
                // Limp from the moment it appears, so its push moves a dynamic body.
                if (auto* r = copy->get_component<engine::ragdoll>()) r->go_limp();
                ragdollThrust = engine::Handle<RagdollThrust>(copy->get_component<RagdollThrust>());
                if (RagdollThrust* t = ragdollThrust.get()) t->isPower = isHitByPower;
            }
        }
        world().destroy(&self);
        return;
    }
    if (once) return;
    isDie = true;
    // Its limbs are switched by the attack animation's events, which a death cuts short: a fist left
    // on would go on hurting the hero until the body is removed.
    switch_limbs_off();
    if (engine::animator* a = animator.get()) a->set_bool(animator_ids(*a).death, true);
    start_routine(removeMe());
    once = true;
}

void EnemyAI::switch_limbs_off() {
    set_shown(rightHand, false);
    set_shown(leftHand, false);
    set_shown(rightLeg, false);
    set_shown(leftLeg, false);
}

void EnemyAI::ShowRightHand() {
    set_shown(rightHand, true);
    PlayAudio(attackSound);
}
void EnemyAI::ShowLeftHand() {
    set_shown(leftHand, true);
    PlayAudio(attackSound);
}
void EnemyAI::ShowRightLeg() {
    set_shown(rightLeg, true);
    PlayAudio(attackSound);
}
void EnemyAI::ShowLeftLeg() {
    set_shown(leftLeg, true);
    PlayAudio(attackSound);
}
void EnemyAI::HideRightHand() {
    set_shown(rightHand, false);
}
void EnemyAI::HideLeftHand() {
    set_shown(leftHand, false);
}
void EnemyAI::HideRightLeg() {
    set_shown(rightLeg, false);
}
void EnemyAI::HideLeftLeg() {
    set_shown(leftLeg, false);
}

void EnemyAI::PlayAudio(const engine::AssetRef& clip) {
    engine::audio_source* s = audioSource.get();
    if (!s || clip.empty()) return;
    s->clip = clip;
    s->play_one_shot();
}

const EnemyAI::AnimatorIds& EnemyAI::animator_ids(engine::animator& a) {
    if (ids_.bound != &a && a.ready()) {
        ids_.bound = &a;
        ids_.inputVertical = a.parameter_id("InputVertical");
        ids_.inputVertical2 = a.parameter_id("InputVertical2");
        ids_.attackId = a.parameter_id("Attack_ID");
        ids_.getHit = a.parameter_id("GetHit");
        ids_.death = a.parameter_id("Death");
        ids_.lowerBody = a.layer_index("LowerBody");
    }
    return ids_;
}

void register_EnemyAI() {
    using S = EnemyAI::EnemyAIState;
    engine::register_enum<S>("EnemyAI.EnemyAIState", {{"Idle", S::Idle},
                                                      {"Walk", S::Walk},
                                                      {"Run", S::Run},
                                                      {"Attack", S::Attack},
                                                      {"Death", S::Death},
                                                      {"Patrol", S::Patrol},
                                                      {"Hit", S::Hit}});
    engine::register_component<EnemyAI>("EnemyAI")
        .field("animator", &EnemyAI::animator)
        .field("InputVertical", &EnemyAI::InputVertical)
        .field("Attack_ID", &EnemyAI::Attack_ID)
        .field("dumpingInputVertical", &EnemyAI::dumpingInputVertical)
        .field("maxDistanceToWalk", &EnemyAI::maxDistanceToWalk)
        .field("maxDistanceToRun", &EnemyAI::maxDistanceToRun)
        .field("minDistanceToAttack", &EnemyAI::minDistanceToAttack)
        .field("isAttacking", &EnemyAI::isAttacking)
        .field("Strafing", &EnemyAI::Strafing)
        .field("StrafingRightOrLeft", &EnemyAI::StrafingRightOrLeft)
        .field("enemyAIState", &EnemyAI::enemyAIState)
        .field("speed", &EnemyAI::speed)
        .field("nav", &EnemyAI::nav)
        .field("points", &EnemyAI::points)
        .field("target", &EnemyAI::target)
        .field("checkDalayWalk", &EnemyAI::checkDalayWalk)
        .field("checkDalayRun", &EnemyAI::checkDalayRun)
        .field("isPlayerDetect", &EnemyAI::isPlayerDetect)
        .field("currentWaypoint", &EnemyAI::currentWaypoint)
        .field("totalWaypointPassed", &EnemyAI::totalWaypointPassed)
        .field("nextWaypointPassRadius", &EnemyAI::nextWaypointPassRadius)
        .field("lap", &EnemyAI::lap)
        .field("waypointsContainer", &EnemyAI::waypointsContainer)
        .field("navWalkSpeed", &EnemyAI::navWalkSpeed)
        .field("navRunSpeed", &EnemyAI::navRunSpeed)
        .field("navStopDistance", &EnemyAI::navStopDistance)
        .field("TimerWalk", &EnemyAI::TimerWalk)
        .field("TimerRun", &EnemyAI::TimerRun)
        .field("DelayTimeWalk", &EnemyAI::DelayTimeWalk)
        .field("DelayTimeRun", &EnemyAI::DelayTimeRun)
        .field("lookAtSpeed", &EnemyAI::lookAtSpeed)
        .field("health", &EnemyAI::health)
        .field("ragDoll", &EnemyAI::ragDoll)
        .field("hitPower", &EnemyAI::hitPower)
        .field("isPatrolIdle", &EnemyAI::isPatrolIdle)
        .field("isHit", &EnemyAI::isHit)
        .field("isDie", &EnemyAI::isDie)
        .field("detectOnce", &EnemyAI::detectOnce)
        .field("isHitByPower", &EnemyAI::isHitByPower)
        .field("ragdollThrust", &EnemyAI::ragdollThrust)
        .field("attackDelay", &EnemyAI::attackDelay)
        .field("attackDelayTime", &EnemyAI::attackDelayTime)
        .field("healthReduce", &EnemyAI::healthReduce)
        .field("healthReduceByPower", &EnemyAI::healthReduceByPower)
        .field("isMonster", &EnemyAI::isMonster)
        .field("rightHand", &EnemyAI::rightHand)
        .field("leftHand", &EnemyAI::leftHand)
        .field("rightLeg", &EnemyAI::rightLeg)
        .field("leftLeg", &EnemyAI::leftLeg)
        .field("audioSource", &EnemyAI::audioSource)
        .field("deathSound", &EnemyAI::deathSound)
        .field("attackSound", &EnemyAI::attackSound)
        .field("hitSound", &EnemyAI::hitSound)
        .field("slider", &EnemyAI::slider)
        .field("once", &EnemyAI::once)
        .op("playerDetected", &EnemyAI::playerDetected)
        .op("PatrolingDelayCall", &EnemyAI::PatrolingDelayCall)
        .op("DelayWalkCall", &EnemyAI::DelayWalkCall)
        .op("DelayRunCall", &EnemyAI::DelayRunCall)
        .op("AttackDelayCall", &EnemyAI::AttackDelayCall)
        .op("death", &EnemyAI::death)
        .op("ShowRightHand", &EnemyAI::ShowRightHand)
        .op("ShowLeftHand", &EnemyAI::ShowLeftHand)
        .op("ShowRightLeg", &EnemyAI::ShowRightLeg)
        .op("ShowLeftLeg", &EnemyAI::ShowLeftLeg)
        .op("HideRightHand", &EnemyAI::HideRightHand)
        .op("HideLeftHand", &EnemyAI::HideLeftHand)
        .op("HideRightLeg", &EnemyAI::HideRightLeg)
        .op("HideLeftLeg", &EnemyAI::HideLeftLeg)
        .op("getRagdoll", &EnemyAI::getRagdoll);
}

}  // namespace game
