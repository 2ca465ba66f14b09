/*
 * Runs a pursuit driven by sight. Each update() asks inFov() whether the hero is visible; if so,
 * distance picks Chase() or Shoot(), otherwise memory picks Investigation() or Patrol(). Chase()
 * arms that memory, haveLastKnownPos and its countdown, and Investigation() uses it up and clears
 * it, which hands control back to Patrol(). All four steer the same agent and change the animation
 * through play().
 */
#include "game/enemies/NewEnemyAi.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/anim/animator.hpp"
#include "engine/core/registrar.hpp"
#include "engine/kit/damage.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_system.hpp"
#include "game/enemies/enemy_steering.hpp"

namespace game {

namespace {

constexpr float shooting_distance = 3.0f;
constexpr float chase_speed = 3.5f;
constexpr float investigate_speed = 1.0f;
constexpr float walk_speed = 1.5f;
constexpr float walk_point_reached = 3.0f;
constexpr float last_seen_reached = 2.0f;
constexpr float walk_point_wait = 5.0f;
constexpr float follow_after_losing_sight = 2.0f;
constexpr float degrees_per_radian = 57.29577951308232f;

// The angle in degrees between two directions, 0 when either has no length.
float angle_between(engine::Vec3 a, engine::Vec3 b) {
    const float la = glm::length(a), lb = glm::length(b);
    if (!(la > 1e-6f) || !(lb > 1e-6f)) return 0.0f;
    // Rounding can push the cosine slightly past 1, where acos gives no number, hence the clamp.
    // Directions (1,0,0) and (0,0,1) have dot product 0 and give 90 degrees.
    return std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)) * degrees_per_radian;
}

}  // namespace

void NewEnemyAi::start() {
    navmesh = get_component<engine::nav_agent>();
    anim = get_component<engine::animator>();
}

bool NewEnemyAi::inFov(engine::GameObject* Enemy, engine::GameObject* target, float maxAngle,
                       float maxRadius) {
    engine::PhysicsSystem* physics = world().service<engine::PhysicsSystem>();
    if (!Enemy || !target || !physics || !(maxRadius > 0.0f)) return false;
    const engine::Vec3 eyes = Enemy->position();
    // The cone and the line of sight depend on the target alone, not on which of its colliders
    // the sphere finds, so they are tested first: the sphere query, the dearest part of it in a crowd,
    // runs only for a target that stands in view.
    engine::Vec3 direction = target->position() - eyes;
    if (glm::length(direction) > 1e-6f) direction = glm::normalize(direction);
    // Dropping the height makes the cone test level on the target's side. The shortened vector
    // does no harm, as angle_between() divides by the lengths. A target straight overhead has no
    // length left, gives 0 and passes the cone.
    direction.y = 0.0f;
    if (angle_between(Enemy->forward(), direction) > maxAngle) return false;
    // Aims one up-vector above the target's origin rather than at the origin itself.
    const engine::Vec3 aim = target->position() + target->up() - eyes;
    if (!(glm::length(aim) > 1e-6f)) return false;
    // The eyes sit inside the pursuer's own body, which does not hide the hero from them.
    engine::physics::QueryFilter filter;
    filter.hit_triggers = false;
    physics->raycast_all(eyes, aim, maxRadius, hits_, filter);
    engine::GameObject& self = *game_object().root();
    bool seen = false;
    // The first hit outside the pursuer's own body decides, which needs the hits ordered from near
    // to far. A hit on another object, even a child of the target, counts as blocked.
    for (const engine::RaycastHit& h : hits_) {
        engine::GameObject* hit = h.game_object();
        if (!hit || engine::is_part_of(*hit, self)) continue;
        seen = hit == target;
        break;
    }
    if (!seen) return false;
    // Only the first 30 colliders found around the eyes are examined: the target must be among them.
    const std::size_t n = physics->overlap_sphere(eyes, maxRadius, std::span<engine::Collider*>(found_));
    for (std::size_t i = 0; i < n; ++i)
        if (found_[i] && &found_[i]->game_object() == target) return true;
    return false;
}

void NewEnemyAi::play(Clip clip) {
    // The same state again would go on undisturbed, so only a change is passed on.
    if (clip == playing_) return;
    engine::animator* a = anim.get();
    if (!a) return;
    // Stored only once an animator is found, so without one the same clip is tried again on the
    // next call.
    playing_ = clip;
    switch (clip) {
        case Clip::Idle:
            a->play("Idle");
            break;
        case Clip::RelaxedWalk:
            a->play("RelaxedWalk");
            break;
        case Clip::RunAim:
            a->play("RunAim");
            break;
        case Clip::Pistol_Shoot:
            a->play("Pistol_Shoot");
            break;
        case Clip::none:
            break;
    }
}

void NewEnemyAi::update() {
    engine::GameObject* hero = Player.get();
    isInFov = inFov(VisionCenterPoint.get(), hero, MaxAngle, MaxRadius);
    if (!isInFov) {
        if (haveLastKnownPos)
            Investigation();
        else
            Patrol();
        return;
    }
    // hero cannot be null here, because inFov() returns false for a null target. At exactly 3
    // neither branch runs, and the agent and animation keep their last orders.
    const float d = glm::length(hero->position() - game_object().position());
    if (d > shooting_distance)
        Chase();
    else if (d < shooting_distance)
        Shoot();
}

void NewEnemyAi::Chase() {
    // Renewed on each chasing frame, so the 2 seconds start to run only when sight is lost.
    // Shoot() leaves both values as they are.
    haveLastKnownPos = true;
    PositionGatherTime = follow_after_losing_sight;
    engine::nav_agent* agent = navmesh.get();
    if (const engine::GameObject* hero = Player.get()) send_agent(agent, hero->position());
    set_agent_speed(agent, chase_speed);
    play(Clip::RunAim);
}

void NewEnemyAi::Shoot() {
    set_agent_speed(navmesh.get(), 0.0f);
    if (const engine::GameObject* hero = Player.get())
        turn_toward(game_object(), hero->position() - game_object().position(),
                    world().time().delta() * static_cast<float>(rotationSpeed));
    play(Clip::Pistol_Shoot);
}

void NewEnemyAi::Investigation() {
    engine::nav_agent* agent = navmesh.get();
    if (remaining_path(agent) < last_seen_reached) {
        haveLastKnownPos = false;
        lastKnownPostition = engine::Vec3(0.0f);
    } else {
        send_agent(agent, lastKnownPostition);
        set_agent_speed(agent, investigate_speed);
        play(Clip::RelaxedWalk);
    }
    PositionGatherTime -= world().time().delta();
    // While time is left, the remembered point moves along with the hero; after that it stays put,
    // so the agent can reach it. With frames of 0.5 s the countdown gives 1.5, 1, 0.5 and 0, so
    // the point is renewed three times.
    if (PositionGatherTime > 0.0f)
        if (const engine::GameObject* hero = Player.get()) lastKnownPostition = hero->position();
}

void NewEnemyAi::Patrol() {
    engine::nav_agent* agent = navmesh.get();
    if (remaining_path(agent) < walk_point_reached) {
        play(Clip::Idle);
        set_agent_speed(agent, 0.0f);
        // The pause runs only while the agent is near the end of its path. At 0 it is reset to 5,
        // and the walking speed comes back before the next point is set, since the pause had put
        // it at 0.
        Timeleft -= world().time().delta();
        if (Timeleft <= 0.0f) {
            Timeleft = walk_point_wait;
            set_agent_speed(agent, walk_speed);
            GoToNextWalkingPoint();
        }
    } else {
        set_agent_speed(agent, walk_speed);
        play(Clip::RelaxedWalk);
    }
}

void NewEnemyAi::GoToNextWalkingPoint() {
    if (WalkPoints.empty()) return;
    const int count = static_cast<int>(WalkPoints.size());
    // Brings any index into range, negative ones too. With 4 points, -1 becomes 3 and 5 becomes 1.
    const int index = ((WalkDestinationPoints % count) + count) % count;
    if (const engine::GameObject* w = WalkPoints[static_cast<std::size_t>(index)].get())
        send_agent(navmesh.get(), w->position());
    // Moves on even when the point's object is gone, so a missing point is passed over at the next
    // call.
    WalkDestinationPoints = (index + 1) % count;
}

void NewEnemyAi::lastPos() {
    if (const engine::GameObject* hero = Player.get()) lastKnownPostition = hero->position();
}

void register_NewEnemyAi() {
    engine::register_component<NewEnemyAi>("NewEnemyAi")
        .HC_FIELD(Player)
        .HC_FIELD(navmesh)
        .HC_FIELD(anim)
        .HC_FIELD(WalkDestinationPoints)
        .HC_FIELD(startwalk)
        .HC_FIELD(Timeleft)
        .HC_FIELD(rotationSpeed)
        .HC_FIELD(isInFov)
        .HC_FIELD(lastKnownPostition)
        .HC_FIELD(haveLastKnownPos)
        .HC_FIELD(PositionGatherTime)
        .HC_FIELD(VisionCenterPoint)
        .HC_FIELD(MaxAngle)
        .HC_FIELD(MaxRadius)
        .HC_FIELD(WalkPoints)
        .HC_OP(Patrol)
        .HC_OP(Investigation)
        .HC_OP(Chase)
        .HC_OP(Shoot)
        .HC_OP(GoToNextWalkingPoint)
        .HC_OP(lastPos);
}

}  // namespace game
