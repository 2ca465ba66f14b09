/*
 * Holds the parts of the melee enemy that run outside its frame step: trigger contacts, delay
 * routines, animation events, sounds and death. Contacts and routines mostly just set flags and
 * the state, which the frame step reads and acts on. The step in turn starts the routines and
 * calls death(), which either swaps the enemy for a ragdoll or leaves the body to be removed
 * later. Placement and animator ids are cached here for the step.
 */
#include "game/enemies/EnemyAI.hpp"

#include "engine/anim/animator.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/registrar.hpp"
#include "engine/kit/ragdoll.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/physics/collider.hpp"
#include "engine/ui/ui.hpp"
#include "game/common/objects.hpp"
#include "game/enemies/melee_drive_fields.hpp"
#include "game/player/RagdollThrust.hpp"

namespace game {

void EnemyAI::on_enable() {
    // Moves made while the enemy was switched off were not reported, so the first read after
    // enabling must be a fresh one.
    moved_ = true;
    watching_ = true;
    game_object().add_transform_watcher(this);
}

void EnemyAI::on_disable() {
    game_object().remove_transform_watcher(this);
    // With this false, placement() reads the object again on each call instead of relying on move
    // reports.
    watching_ = false;
}

void EnemyAI::read_placement() {
    const engine::GameObject& o = game_object();
    placement_ = {o.position(), o.rotation(), o.lossy_scale()};
    moved_ = false;
}

// Only records the blow; ProcessHit takes the health off in the next frame step and clears isHit.
// Several contacts between two steps therefore count as one hit.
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

// DetectDistance has already set Walk when it starts this, so the enemy walks during the wait. The
// state is set again at the end, and clearing the flag lets DetectDistance start another walk or
// run.
engine::Routine EnemyAI::DelayWalk() {
    co_await engine::wait_seconds(TimerWalk);
    enemyAIState = EnemyAIState::Walk;
    checkDalayWalk = false;
}

engine::Routine EnemyAI::DelayRun() {
    co_await engine::wait_seconds(TimerRun);
    enemyAIState = EnemyAIState::Run;
    // Both flags are cleared because DetectDistance set both; one left on would block the next
    // run.
    checkDalayRun = false;
    checkDalayWalk = false;
}

// Ends the pause Navegation began at a waypoint. While isPatrolIdle is set, the Patrol state holds
// speed and blend value at 0.
engine::Routine EnemyAI::PatrolingDelay() {
    co_await engine::wait_seconds(world().random().range(2, 5));
    isPatrolIdle = false;
}

// Attack_ID stays at 1 for one second, then attackDelay holds the next attack back for
// attackDelayTime more. With attackDelayTime 2, attacks start at least 3 seconds apart. Both waits
// use real time, unlike the other routines here.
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

// An ordinary enemy is replaced at once by its ragdoll copy, or just removed if it has no
// template. A monster keeps its body, plays its death animation and is removed by removeMe.
void EnemyAI::death() {
    engine::GameObject& self = game_object();
    if (!isMonster) {
        if (!ragDoll.empty()) {
            // The copy takes its place and rotation from the enemy, so it is made before the enemy
            // is destroyed.
            engine::GameObject* copy = world().instantiate(ragDoll.name, self.position(), self.rotation());
            if (copy) {
                // Limp from the moment it appears, so its push moves a dynamic body.
                if (auto* r = copy->get_component<engine::ragdoll>()) r->go_limp();
                ragdollThrust = engine::Handle<RagdollThrust>(copy->get_component<RagdollThrust>());
                // Passes on whether a power hit was recorded, as the enemy that knows it is about
                // to go.
                if (RagdollThrust* t = ragdollThrust.get()) t->isPower = isHitByPower;
            }
        }
        world().destroy(&self);
        return;
    }
    // A second call for a monster ends here, so only one removal routine is started.
    if (once) return;
    // The frame step has set this already, but death() is also a registered operation; called that
    // way, it must stop later steps by itself.
    isDie = true;
    // Its limbs are switched by the attack animation's events, which a death cuts short: a fist left
    // on would go on hurting the hero until the body is removed.
    switch_limbs_off();
    if (engine::animator* a = animator.get()) a->set_bool(animator_ids(*a).death, true);
    start_routine(removeMe());
    once = true;
}

// Hides the limbs directly and makes no sound.
void EnemyAI::switch_limbs_off() {
    set_shown(rightHand, false);
    set_shown(leftHand, false);
    set_shown(rightLeg, false);
    set_shown(leftLeg, false);
}

// The four Show receivers also play the attack sound, so it is heard as each limb comes on; the
// Hide receivers are silent.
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

// Puts the clip on the enemy's one audio source before playing, so the source's previous clip is
// replaced. Without a source or a clip it does nothing.
void EnemyAI::PlayAudio(const engine::AssetRef& clip) {
    engine::audio_source* s = audioSource.get();
    if (!s || clip.empty()) return;
    s->clip = clip;
    s->play_one_shot();
}

const EnemyAI::AnimatorIds& EnemyAI::animator_ids(engine::animator& a) {
    // Until the animator is ready the ids stay as they were, -1 at first, and the lookup is tried
    // again on the next call. A different animator leads to a new lookup.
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
    // These names tie the state's text form to its values, so a new enumerator needs an entry here
    // too.
    engine::register_enum<S>("EnemyAI.EnemyAIState", {{"Idle", S::Idle},
                                                      {"Walk", S::Walk},
                                                      {"Run", S::Run},
                                                      {"Attack", S::Attack},
                                                      {"Death", S::Death},
                                                      {"Patrol", S::Patrol},
                                                      {"Hit", S::Hit}});
    // The fields added by register_melee_drive_fields come first and the chain continues on what
    // it returns.
    register_melee_drive_fields(engine::register_component<EnemyAI>("EnemyAI"))
        .HC_FIELD(Strafing)
        .HC_FIELD(StrafingRightOrLeft)
        .HC_FIELD(enemyAIState)
        .HC_FIELD(speed)
        .HC_FIELD(nav)
        .HC_FIELD(points)
        .HC_FIELD(target)
        .HC_FIELD(checkDalayWalk)
        .HC_FIELD(checkDalayRun)
        .HC_FIELD(isPlayerDetect)
        .HC_FIELD(currentWaypoint)
        .HC_FIELD(totalWaypointPassed)
        .HC_FIELD(nextWaypointPassRadius)
        .HC_FIELD(lap)
        .HC_FIELD(waypointsContainer)
        .HC_FIELD(navWalkSpeed)
        .HC_FIELD(navRunSpeed)
        .HC_FIELD(navStopDistance)
        .HC_FIELD(TimerWalk)
        .HC_FIELD(TimerRun)
        .HC_FIELD(DelayTimeWalk)
        .HC_FIELD(DelayTimeRun)
        .HC_FIELD(lookAtSpeed)
        .HC_FIELD(health)
        .HC_FIELD(ragDoll)
        .HC_FIELD(hitPower)
        .HC_FIELD(isPatrolIdle)
        .HC_FIELD(isHit)
        .HC_FIELD(isDie)
        .HC_FIELD(detectOnce)
        .HC_FIELD(isHitByPower)
        .HC_FIELD(ragdollThrust)
        .HC_FIELD(attackDelay)
        .HC_FIELD(attackDelayTime)
        .HC_FIELD(healthReduce)
        .HC_FIELD(healthReduceByPower)
        .HC_FIELD(isMonster)
        .HC_FIELD(rightHand)
        .HC_FIELD(leftHand)
        .HC_FIELD(rightLeg)
        .HC_FIELD(leftLeg)
        .HC_FIELD(audioSource)
        .HC_FIELD(deathSound)
        .HC_FIELD(attackSound)
        .HC_FIELD(hitSound)
        .HC_FIELD(slider)
        .HC_FIELD(once)
        .HC_OP(playerDetected)
        .HC_OP(PatrolingDelayCall)
        .HC_OP(DelayWalkCall)
        .HC_OP(DelayRunCall)
        .HC_OP(AttackDelayCall)
        .HC_OP(death)
        .HC_OP(ShowRightHand)
        .HC_OP(ShowLeftHand)
        .HC_OP(ShowRightLeg)
        .HC_OP(ShowLeftLeg)
        .HC_OP(HideRightHand)
        .HC_OP(HideLeftHand)
        .HC_OP(HideRightLeg)
        .HC_OP(HideLeftLeg)
        .HC_OP(getRagdoll);
}

}  // namespace game
