/*
 * Runs one melee enemy's frame step. FrameStep resolves the target, agent and animator into
 * members that the other operations rely on, takes in a pending hit, acts on the current state,
 * then steers and passes the results to the animator. The state lives in EnemyAI and links the
 * steps: DetectDistance, Navegation and ProcessHit change it, and so do the timed routines they
 * start. Target and waypoint positions come from a small cache that is emptied after a turn or a
 * death.
 */
#include "game/enemies/Components.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/anim/animator.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/ui/ui.hpp"

namespace game {

namespace {

using State = EnemyAI::EnemyAIState;

// Both comparisons are false for NaN, which is why the order of the tests matters.
float clamp01(float v) {
    // NaN counts as 0, so a bad factor never reaches a rotation or a parameter.
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

// A lethal blow of any size leaves an int, never an overflow.
int reduced(int health, int by) {
    // The subtraction is done in 64 bits, where two ints cannot overflow. Health 10 less 25 gives
    // -15, and the clamp acts only beyond the limits of an int.
    const int64_t h = static_cast<int64_t>(health) - by;
    return static_cast<int>(
        std::clamp<int64_t>(h, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

// Looks a reference up in a cache of eight entries, placed by slot index modulo 8. Indices 3 and
// 11 share an entry and replace each other, so a returned reference holds only until another
// lookup lands on the same entry. A reference whose object is gone is cached too, with a null
// object.
inline const Components::Point& Components::point(const engine::ObjectRef& ref) {
    static const Point missing;
    const engine::World* world = ref.world();
    if (!world) return missing;
    const engine::SlotId id = ref.slot();
    Point& p = points_[id.index % point_slots];
    if (p.world == world && p.id == id) return p;
    const engine::GameObject* o = ref.get();
    p = {world, id, o, o ? o->position() : engine::Vec3(0.0f)};
    return p;
}

// Clearing the world alone makes the next lookup miss. The position stays in place, so target_ can
// still be read by DetectDistance after Look has turned the enemy.
inline void Components::forget_points() {
    for (Point& p : points_) p.world = nullptr;
}

// Runs before the state switch, so a lethal hit reaches the Death case in the same step. The
// health bar was set earlier in the step and shows the loss in the next one.
void Components::ProcessHit() {
    EnemyAI& e = *enemyAI;
    e.health = reduced(e.health, e.isHitByPower ? e.healthReduceByPower : e.healthReduce);
    PlayAudio(e.hitSound);
    e.isHit = false;
    if (animator_) animator_->set_trigger(e.animator_ids(*animator_).getHit);
    if (e.health > 0) return;
    // The ragdoll copied at death learns how the enemy died from the flag kept here (death()).
    e.navRunSpeed = 0.0f;
    e.navWalkSpeed = 0.0f;
    PlayAudio(e.deathSound);
    e.enemyAIState = State::Death;
}

// Compares the bar as well as the value, so a slider newly assigned to the enemy is filled even
// when health has not changed.
inline void Components::ShowHealth(float value) {
    EnemyAI& e = *enemyAI;
    const engine::SlotId bar = e.slider.slot();
    // NaN, the value before the first write, equals nothing.
    if (value == e.bar_shown_ && bar == e.bar_slot_) return;
    if (engine::slider* s = e.slider.get()) s->set_value(value);
    e.bar_shown_ = value;
    e.bar_slot_ = bar;
}

inline void Components::SetAgentSpeed(float value) {
    if (nav_ && nav_->speed != value) nav_->set_speed(value);
}

// Turns the enemy about the vertical axis toward the target by a fraction of the remaining angle.
// With deltaTime 0.02 and lookAtSpeed 5 the fraction is 0.1, so the turn slows as it nears its
// goal.
inline void Components::Look() {
    const Point* t = target_;
    if (!t) return;
    const EnemyAI::Placement& self = enemyAI->placement();
    engine::Vec3 dir = t->position - self.position;
    dir.y = 0.0f;
    // The hero standing on the enemy gives no direction to look along: keep the current rotation.
    if (!(dir.x * dir.x + dir.z * dir.z > 1e-8f)) return;
    EnemyAI& e = *enemyAI;
    // Comparing bits rather than floats asks for an exact repeat; a direction that differs at all
    // is simply worked out again.
    const auto x = std::bit_cast<uint32_t>(dir.x), z = std::bit_cast<uint32_t>(dir.z);
    if (!e.look_known_ || x != e.look_x_ || z != e.look_z_) {
        // With x first, atan2 measures the angle from +z: direction (0, 0, 1) gives 0 and (1, 0,
        // 0) gives 90 degrees.
        e.look_wanted_ = glm::angleAxis(std::atan2(dir.x, dir.z), engine::Vec3(0.0f, 1.0f, 0.0f));
        e.look_known_ = true;
        e.look_x_ = x;
        e.look_z_ = z;
    }
    const engine::Quat wanted = e.look_wanted_;
    // A quaternion and its negative are the same rotation, hence the absolute value in the test
    // below.
    const engine::Quat current = self.rotation;
    // Already facing the hero (or no time passed): nothing to write, and the bones keep their matrices.
    if (std::abs(glm::dot(current, wanted)) > 1.0f - 1e-7f) return;
    const float f = clamp01(deltaTime * enemyAI->lookAtSpeed);
    if (f <= 0.0f) return;
    transform->set_rotation(glm::normalize(glm::slerp(current, wanted, f)));
    forget_points();  // a point may sit on the enemy
}

// Picks the next state from the distance to the target. The two check flags keep a walk or run
// timer from being started again each step while one is pending.
inline void Components::DetectDistance() {
    EnemyAI& e = *enemyAI;
    const Point* t = target_;
    if (!t) return;
    const float d = glm::distance(e.placement().position, t->position);
    if (d <= e.minDistanceToAttack) {
        e.enemyAIState = State::Idle;
        // attackDelay stays set until AttackDelay ends, so standing in range starts one attack per
        // cycle rather than one per step.
        if (!e.attackDelay) {
            e.Attack_ID = 1;
            e.attackDelay = true;
            e.start_routine(e.AttackDelay());
        }
        if (animator_) animator_->set_layer_weight(e.animator_ids(*animator_).lowerBody, 0.5f);
        return;
    }
    if (e.maxDistanceToWalk < d && d < e.maxDistanceToRun) {
        if (e.checkDalayWalk) return;
        e.Attack_ID = 0;
        e.start_routine(e.DelayWalk());
        e.checkDalayWalk = true;
        e.enemyAIState = State::Walk;
        return;
    }
    // A pending walk timer also holds off running. Both flags are set here, and DelayRun clears
    // both.
    if (d > e.maxDistanceToRun && !e.checkDalayWalk && !e.checkDalayRun) {
        e.Attack_ID = 0;
        e.start_routine(e.DelayRun());
        e.checkDalayWalk = true;
        e.checkDalayRun = true;
        e.enemyAIState = State::Run;
    }
}

inline void Components::SetAnimatorParam(float _InputVertical, float _dumpingInputVertical) {
    float& v = enemyAI->InputVertical;
    v = clamp01(v + (_InputVertical - v) * clamp01(_dumpingInputVertical));
}

inline void Components::Navegation() {
    EnemyAI& e = *enemyAI;
    engine::nav_agent* n = nav_;
    // Once the hero is detected the waypoints are left for good, unless the flag is cleared
    // elsewhere. The first such step sets Idle, from which DetectDistance takes over.
    if (e.isPlayerDetect) {
        if (!e.detectOnce) {
            e.enemyAIState = State::Idle;
            e.detectOnce = true;
        }
        if (target_ && n) n->set_destination(target_->position);
        return;
    }
    const int count = static_cast<int>(e.waypointsContainer.size());
    // With no circuit to walk the enemy stands where it is.
    if (count == 0) return;
    if (e.currentWaypoint < 0 || e.currentWaypoint >= count) e.currentWaypoint = 0;
    const Point& wp = point(e.waypointsContainer[static_cast<std::size_t>(e.currentWaypoint)]);
    if (!wp.object) return;
    if (n) n->set_destination(wp.position);

    // The waypoint at the enemy's own height, in the enemy's own space (its scale stretches the radius).
    const EnemyAI::Placement& self = e.placement();
    engine::Vec3 at = wp.position;
    at.y = self.position.y;
    // At a uniform scale of 2, a waypoint 1.5 units away measures 0.75 here and passes a radius of
    // 1.
    const engine::Vec3 local = glm::conjugate(self.rotation) * (at - self.position) / self.scale;
    if (!(glm::length(local) < static_cast<float>(e.nextWaypointPassRadius))) return;
    e.currentWaypoint += 1;
    e.totalWaypointPassed += 1;
    if (e.enemyAIState == State::Patrol) {
        e.isPatrolIdle = true;
        e.start_routine(e.PatrolingDelay());
    } else {
        e.enemyAIState = State::Idle;
    }
    // With three waypoints, passing index 2 makes the index 3, which wraps to 0 and completes a
    // lap.
    if (e.currentWaypoint >= count) {
        e.currentWaypoint = 0;
        e.lap += 1;
    }
}

inline void Components::AnimationLinker() {
    EnemyAI& e = *enemyAI;
    engine::animator* a = animator_;
    if (!a) return;
    const EnemyAI::AnimatorIds& ids = e.animator_ids(*a);
    a->set_float(ids.inputVertical, e.InputVertical);
    a->set_float(ids.inputVertical2, e.InputVertical);
    a->set_int(ids.attackId, e.Attack_ID);
}

void Components::FrameStep() {
    EnemyAI& e = *enemyAI;
    target_ = &point(e.target);
    if (!target_->object) target_ = nullptr;
    nav_ = e.nav.get();
    animator_ = e.animator.get();
    if (e.isDie) {
        ShowHealth(0.0f);
        return;
    }
    ShowHealth(static_cast<float>(e.health));
    if (e.isHit) ProcessHit();

    // DetectDistance may change the state inside a case, but the rest of that case still runs; the
    // new state's speed and blend value apply from the next step.
    switch (e.enemyAIState) {
        case State::Idle:
            Look();
            DetectDistance();
            e.isAttacking = true;
            if (nav_ && nav_->stopping_distance != e.navStopDistance)
                nav_->set_stopping_distance(e.navStopDistance);
            SetAgentSpeed(0.0f);
            SetAnimatorParam(0.0f, e.dumpingInputVertical);
            break;
        case State::Walk:
            Look();
            DetectDistance();
            e.isAttacking = false;
            SetAgentSpeed(e.navWalkSpeed);
            SetAnimatorParam(0.5f, e.dumpingInputVertical);
            break;
        case State::Run:
            Look();
            DetectDistance();
            e.isAttacking = false;
            SetAgentSpeed(e.navRunSpeed);
            SetAnimatorParam(1.0f, e.dumpingInputVertical);
            break;
        case State::Death:
            SetAgentSpeed(0.0f);
            SetAnimatorParam(0.0f, e.dumpingInputVertical);
            // Set before death() so that later steps stop at the health bar.
            e.isDie = true;
            e.death();
            forget_points();
            break;
        case State::Patrol:
            e.isAttacking = false;
            SetAgentSpeed(e.isPatrolIdle ? 0.0f : e.navWalkSpeed);
            SetAnimatorParam(e.isPatrolIdle ? 0.0f : 0.5f, e.dumpingInputVertical);
            break;
        // These states set no speed or blend value, yet steering and the animator update below
        // still run.
        case State::Attack:
        case State::Hit:
            break;
    }
    Navegation();
    AnimationLinker();
}

}  // namespace game
