/*
 * Runs one brute from start() until it is destroyed. Each update() checks health, lets the current
 * state set speed, animation blend and perhaps the next state, then steers the agent and hands the
 * blend to the animator. fatState is shared: the distance check, the delayed routines, the
 * waypoint logic and GetHit() write it too, so it can change between two frames. Timers set in
 * start() reroll the attack number and swap the target apart from the frame step. start() has to
 * run first, because it fills the handles and animator ids used later.
 */
#include "game/enemies/Fat.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/anim/animator.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/registrar.hpp"
#include "engine/kit/hero_controller.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/ui/ui.hpp"
#include "game/enemies/enemy_steering.hpp"
#include "game/enemies/field_of_view_sensor.hpp"
#include "game/enemies/melee_drive_fields.hpp"

namespace game {

namespace {

constexpr float walk_speed = 2.0f;
constexpr float run_speed = 4.0f;
constexpr float patrol_speed = 1.3f;
constexpr float look_speed = 1.5f;
// Seconds between finding the target in a distance band and switching to its gait; the old state
// goes on meanwhile.
constexpr double band_delay = 0.3;

// The brute's health after a hit: the integer part, toward zero, of the float difference. A hit
// that is not a number changes nothing; a huge one leaves the most an int can hold.
int health_after(int health, float damage) {
    // Health 10 and damage 9.5 leave 0.5, which becomes 0, so the brute counts as dead with a
    // fraction left.
    const float left = static_cast<float>(health) - damage;
    if (std::isnan(left)) return health;
    // Both bounds are tested before the cast, since converting a float outside the int range is
    // undefined. INT_MAX becomes 2147483648 as a float, so >= stops the first value that does not
    // fit.
    if (left <= static_cast<float>(INT_MIN)) return INT_MIN;
    if (left >= static_cast<float>(INT_MAX)) return INT_MAX;
    return static_cast<int>(std::trunc(left));
}

}  // namespace

void Fat::start() {
    animator = get_component<engine::animator>();
    navMeshAgent = get_component<engine::nav_agent>();
    if (engine::slider* s = HealthSlider.get()) {
        s->game_object().set_active(true);
        s->max = static_cast<float>(health);
    }
    invoke_repeating("Attack", 1.0f, 1.0f);
    // Entry 1 of bothTarget is the hero. Without it the controller handle keeps its earlier value,
    // and EndAttack() does nothing if that is empty.
    if (bothTarget.size() > 1)
        if (engine::GameObject* hero = bothTarget[1].get())
            thirdPersonController = hero->get_component<engine::hero_controller>();
    if (isMoreTargets) startTargetingInvoke();
    start_routine(IdleSounds());
    if (engine::animator* a = animator.get()) {
        p_input_vertical_ = a->parameter_id("InputVertical");
        p_input_vertical2_ = a->parameter_id("InputVertical2");
        p_attack_id_ = a->parameter_id("Attack_ID");
        lower_body_ = a->layer_index("LowerBody");
    }
}

void Fat::set_speed(float speed) {
    set_agent_speed(navMeshAgent.get(), speed);
}

void Fat::update() {
    // die() sets this flag first, so a further update cannot fire OnDeath or leave a ragdoll
    // twice.
    if (died_) return;
    // Has to come before the switch: it turns health of 0 or less into Death, which is then
    // handled in this same frame.
    HealthListner();
    switch (fatState) {
        case FatState::Idle:
            DetectDistance();
            Look();
            // Only Idle raises this flag. getTarget() reads it, so the countdown to the next
            // target swap starts only while the brute stands.
            isAttacking = true;
            set_speed(0.0f);
            SetAnimatorParam(0.0f, dumpingInputVertical);
            break;
        case FatState::Walk:
            DetectDistance();
            isAttacking = false;
            set_speed(walk_speed);
            SetAnimatorParam(0.5f, dumpingInputVertical);
            break;
        case FatState::Run:
            DetectDistance();
            isAttacking = false;
            set_speed(run_speed);
            SetAnimatorParam(1.0f, dumpingInputVertical);
            break;
        case FatState::Patrol: {
            isAttacking = false;
            set_speed(isPatrolIdle ? 0.0f : patrol_speed);
            SetAnimatorParam(isPatrolIdle ? 0.0f : 0.5f, dumpingInputVertical);
            // Patrol measures no distance to the target. A visible target moves it to Idle, whose
            // DetectDistance() then chooses the gait from the next frame on.
            const field_of_view_sensor* eyes = fieldOfView.get();
            if (eyes && !eyes->visibleTargets.empty()) {
                fatState = FatState::Idle;
                isPlayerDetect = true;
            }
            break;
        }
        case FatState::Death:
            die();
            return;
        case FatState::Attack:
            break;
    }
    Navegation();
    AnimationLinker();
}

void Fat::die() {
    died_ = true;
    OnDeath.invoke();
    isPlayerDetect = false;
    set_speed(0.0f);
    SetAnimatorParam(0.0f, dumpingInputVertical);
    engine::GameObject& self = game_object();
    if (!fatRagdoll.empty()) world().instantiate(fatRagdoll.name, self.position(), self.rotation());
    world().destroy(&self);
}

void Fat::HealthListner() {
    engine::slider* s = HealthSlider.get();
    if (s) s->set_value(static_cast<float>(health));
    if (health <= 0) {
        fatState = FatState::Death;
        if (s) s->game_object().set_active(false);
    }
}

// Sorts the distance into bands. With attack 2, walk 5 and run 10: at 1.5 the brute goes Idle and
// rolls an attack, at 3 it keeps its state, at 7 it starts DelayWalk(), at 12 DelayRun(). Exactly
// 5 or 10 belongs to no band. The check flags keep the calls of the next frames from starting the
// same routine again while one is waiting.
void Fat::DetectDistance() {
    const engine::GameObject* t = target.get();
    if (!t) return;
    const float d = glm::length(t->position() - game_object().position());
    engine::animator* a = animator.get();
    if (d <= minDistanceToAttack) {
        fatState = FatState::Idle;
        Attack_ID = world().random().range(-1, 4);
        if (a && lower_body_ >= 0) a->set_layer_weight(lower_body_, 0.5f);
        return;
    }
    // Full weight returns only once the base layer is back in Locomotion, so another state still
    // playing there keeps the weight it has.
    if (a && lower_body_ >= 0 && a->current_state_name(0) == "Locomotion")
        a->set_layer_weight(lower_body_, 1.0f);
    if (maxDistanceToWalk < d && d < maxDistanceToRun) {
        if (!checkDalayWalk) {
            start_routine(DelayWalk());
            checkDalayWalk = true;
        }
        return;
    }
    // Both flags must be clear and both are set, so no walk routine can start while a run is
    // pending.
    if (d > maxDistanceToRun && !checkDalayWalk && !checkDalayRun) {
        start_routine(DelayRun());
        checkDalayWalk = true;
        checkDalayRun = true;
    }
}

void Fat::Look() {
    const engine::GameObject* t = target.get();
    if (!t) return;
    engine::Vec3 toward = t->position() - game_object().position();
    // The height difference is dropped so the brute turns toward the target on the level and does
    // not tilt.
    toward.y = 0.0f;
    turn_toward(game_object(), toward, world().time().delta() * look_speed);
}

// Moves the blend by a share of the remaining gap at each call. With goal 1 and factor 0.1 it goes
// from 0 to 0.1, then 0.19. A factor of 0 leaves it where it is, and 1 jumps to the goal.
void Fat::SetAnimatorParam(float goal, float factor) {
    const float f = std::clamp(factor, 0.0f, 1.0f);
    InputVertical = std::clamp(InputVertical + (goal - InputVertical) * f, 0.0f, 1.0f);
}

void Fat::AnimationLinker() {
    engine::animator* a = animator.get();
    if (!a) return;
    a->set_float(p_input_vertical_, InputVertical);
    a->set_float(p_input_vertical2_, InputVertical);
    a->set_int(p_attack_id_, Attack_ID);
}

void Fat::Navegation() {
    engine::nav_agent* agent = navMeshAgent.get();
    if (isPlayerDetect) {
        if (const engine::GameObject* t = target.get()) send_agent(agent, t->position());
        // A brute after its target passes waypoints without stopping at them.
        return;
    }
    if (waypointsContainer.empty()) return;
    const int count = static_cast<int>(waypointsContainer.size());
    // The index is a registered field and may hold any number. With 3 waypoints, 7 becomes 2 and
    // -1 becomes 0.
    currentWaypoint = std::clamp(currentWaypoint, 0, count - 1);
    const engine::GameObject* w = waypointsContainer[static_cast<std::size_t>(currentWaypoint)].get();
    if (!w) return;
    send_agent(agent, w->position());
    engine::GameObject& self = game_object();
    engine::Vec3 at = w->position();
    // The waypoint is brought to the brute's own height, so only the level distance counts. The
    // negated comparison below also treats a distance that is not a number as not reached.
    at.y = self.position().y;
    if (!(glm::length(self.inverse_transform_point(at)) < static_cast<float>(nextWaypointPassRadius))) return;
    ++currentWaypoint;
    ++totalWaypointPassed;
    // A patrolling brute pauses until PatrolingDelay() clears the flag; in another state it drops
    // to Idle, where the distance to the target is judged again.
    if (fatState == FatState::Patrol) {
        isPatrolIdle = true;
        start_routine(PatrolingDelay());
    } else {
        fatState = FatState::Idle;
    }
    // With 3 waypoints, passing index 2 gives 3, which wraps to 0 and adds a lap.
    // totalWaypointPassed is not reset.
    if (currentWaypoint >= count) {
        currentWaypoint = 0;
        ++lap;
    }
}

// Only lowers health; death follows in the next update(), through HealthListner(). Leaving Patrol
// and setting isPlayerDetect makes the brute go for its target even if it has seen nobody.
void Fat::GetHit(float damage) {
    if (fatState == FatState::Patrol) fatState = FatState::Idle;
    isPlayerDetect = true;
    getHitDelay = true;
    health = health_after(health, damage);
}

void Fat::EndAttack() {
    // The reach is measured to the hero, not to target, so he can be hurt while the brute is after
    // the companion.
    if (bothTarget.size() < 2) return;
    const engine::GameObject* hero = bothTarget[1].get();
    engine::hero_controller* controller = thirdPersonController.get();
    if (!hero || !controller) return;
    if (glm::length(hero->position() - game_object().position()) < attackDamageDistance)
        controller->take_damage(hitDamage, false);
}

void Fat::Attack() {
    const engine::GameObject* t = target.get();
    // Out of reach, or without a target, the number falls back to 0. DetectDistance() never does
    // that, so this timed call is what ends the attack choice.
    if (t && glm::length(t->position() - game_object().position()) <= minDistanceToAttack)
        Attack_ID = world().random().range(-1, 4);
    else
        Attack_ID = 0;
}

void Fat::startTargetingInvoke() {
    invoke_repeating("getTarget", 1.0f, 1.0f);
}

// The first call swaps the target at once and sets HitingDelay, which holds the choice. Once the
// brute stands attacking, one countdown is started, with the length that belongs to the new
// target. Its end clears both flags, and the next call swaps again. A brute that keeps walking or
// running starts no countdown and keeps its target.
void Fat::getTarget() {
    if (bothTarget.size() < 2) return;
    if (!HitingDelay) {
        const engine::GameObject* t = target.get();
        if (t && t->get_component<IAmPlayer>()) {
            target = bothTarget[0];
            isPlayerTarget = false;
        } else {
            target = bothTarget[1];
            isPlayerTarget = true;
        }
        HitingDelay = true;
    }
    if (!delayTargetArrived && isAttacking) {
        invoke("targetInterchangeDelay", isPlayerTarget ? playerTargetingTime : adamTargetingTime);
        delayTargetArrived = true;
    }
}

void Fat::targetInterchangeDelay() {
    HitingDelay = false;
    delayTargetArrived = false;
}

void Fat::PlaySound(std::string clip) {
    engine::audio_source* s = audioSource.get();
    if (!s) return;
    s->volume = 1.0f;
    s->clip = engine::AssetRef{std::move(clip)};
    s->play_one_shot();
}

// Empty references are skipped, a tie keeps the earlier entry, and the result is null when none is
// left.
engine::GameObject* Fat::GetClosestTarget(const std::vector<engine::ObjectRef>& targets) const {
    engine::GameObject* best = nullptr;
    float nearest = 0.0f;
    const engine::Vec3 at = game_object().position();
    for (const engine::ObjectRef& r : targets) {
        engine::GameObject* t = r.get();
        if (!t) continue;
        const float d = glm::length(t->position() - at);
        if (!best || d < nearest) {
            best = t;
            nearest = d;
        }
    }
    return best;
}

engine::Routine Fat::DelayWalk() {
    co_await engine::wait_seconds(band_delay);
    fatState = FatState::Walk;
    checkDalayWalk = false;
}

engine::Routine Fat::DelayRun() {
    co_await engine::wait_seconds(band_delay);
    fatState = FatState::Run;
    // DetectDistance() set both flags for a run, so both are cleared; one left set would block
    // later runs.
    checkDalayRun = false;
    checkDalayWalk = false;
}

engine::Routine Fat::PatrolingDelay() {
    co_await engine::wait_seconds(world().random().range(2, 5));
    isPatrolIdle = false;
}

engine::Routine Fat::IdleSounds() {
    for (;;) {
        co_await engine::wait_seconds(world().random().range(2, 5));
        // The wait stands before this check, so an empty list still suspends the routine on each
        // turn instead of spinning forever.
        if (idleAudioClips.empty()) continue;
        const int pick = world().random().range(0, static_cast<int>(idleAudioClips.size()));
        if (engine::audio_source* s = audioSource.get()) {
            s->volume = 1.0f;
            s->clip = idleAudioClips[static_cast<std::size_t>(pick)];
            s->play_one_shot();
        }
    }
}

engine::Routine Fat::idleTime() {
    co_await engine::wait_seconds(world().random().range(2, 5));
    fatState = FatState::Walk;
    set_speed(1.0f);
}

engine::Routine Fat::HitDelay() {
    co_await engine::wait_seconds(1.5);
    getHitDelay = true;
}

void register_Fat() {
    engine::register_enum<Fat::FatState>("Fat.FatState", {{"Idle", Fat::FatState::Idle},
                                                          {"Walk", Fat::FatState::Walk},
                                                          {"Run", Fat::FatState::Run},
                                                          {"Attack", Fat::FatState::Attack},
                                                          {"Death", Fat::FatState::Death},
                                                          {"Patrol", Fat::FatState::Patrol}});
    register_melee_drive_fields(engine::register_component<Fat>("Fat").HC_FIELD(fatState))
        .HC_FIELD(navMeshAgent)
        .HC_FIELD(isPlayerDetect)
        .HC_FIELD(currentWaypoint)
        .HC_FIELD(lap)
        .HC_FIELD(totalWaypointPassed)
        .HC_FIELD(nextWaypointPassRadius)
        .HC_FIELD(waypointsContainer)
        .HC_FIELD(target)
        .HC_FIELD(isPatrolIdle)
        .HC_FIELD(patroingStopDistance)
        .HC_FIELD(fieldOfView)
        .HC_FIELD(audioSource)
        .HC_FIELD(attackAudioClip)
        .HC_FIELD(attackAudioClip2)
        .HC_FIELD(deathAudioClip)
        .HC_FIELD(getHitAudioClip)
        .HC_FIELD(idleAudioClips)
        .HC_FIELD(health)
        .HC_FIELD(HealthSlider)
        .HC_FIELD(fatRagdoll)
        .HC_FIELD(bothTarget)
        .HC_FIELD(isMoreTargets)
        .HC_FIELD(hitDamage)
        .HC_FIELD(thirdPersonController)
        .HC_FIELD(OnDeath)
        .HC_FIELD(checkDalayWalk)
        .HC_FIELD(checkDalayRun)
        .HC_FIELD(getHitDelay)
        .HC_FIELD(HitingDelay)
        .HC_FIELD(isPlayerTarget)
        .HC_FIELD(delayTargetArrived)
        .HC_FIELD(playerTargetingTime)
        .HC_FIELD(adamTargetingTime)
        .HC_FIELD(attackDamageDistance)
        .HC_OP(GetHit)
        .HC_OP(EndAttack)
        .HC_OP(Attack)
        .HC_OP(startTargetingInvoke)
        .HC_OP(getTarget)
        .HC_OP(targetInterchangeDelay)
        .HC_OP(PlaySound)
        .HC_OP(playAttackSound)
        .HC_OP(playAttackSound2)
        .HC_OP(playGetHitkSound)
        .HC_OP(HealthListner)
        .HC_OP(DelayWalk)
        .HC_OP(DelayRun)
        .HC_OP(PatrolingDelay)
        .HC_OP(IdleSounds)
        .HC_OP(idleTime)
        .HC_OP(HitDelay);
}

}  // namespace game
