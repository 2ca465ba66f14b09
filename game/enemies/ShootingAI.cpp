/*
 * Runs a gunman who patrols, chases and shoots once threat is set. update() looks first at whether
 * the hero is dead, then at a heard shot (RunOnShot), then at detected together with distance, and
 * falls back to walking when none applies. on_trigger_enter() and Damage() raise these flags from
 * outside the frame step, and delayed calls lower some of them. The agent doubles as a switch:
 * Damage() disables it, and update() steers nothing until navmeshTrue() enables it again.
 */
#include "game/enemies/ShootingAI.hpp"

#include <algorithm>
#include <climits>

#include "engine/anim/animator.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/registrar.hpp"
#include "engine/kit/character.hpp"
#include "engine/kit/shooter_manager.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/physics/collider.hpp"
#include "game/common/objects.hpp"
#include "game/enemies/enemy_steering.hpp"

namespace game {

namespace {

// Each name's position has to equal the value of its Pose, because pose() compares the two as
// numbers.
constexpr const char* pose_names[6] = {"isIdle", "isRun", "isWalk", "isShoot", "isGetHit", "isDeath"};
constexpr float walk_point_reached = 3.0f;
constexpr float walk_speed = 1.5f;
constexpr float chase_speed = 3.0f;
constexpr float walk_point_wait = 5.0f;
constexpr float shot_heard_for = 5.0f;
constexpr float alert_after_hit = 5.0f;
constexpr float lose_distance = 20.0f;
constexpr float chase_limit = 100.0f;

}  // namespace

void ShootingAI::start() {
    navmesh = get_component<engine::nav_agent>();
    aud = get_component<engine::audio_source>();
    anim = get_component<engine::animator>();
    player = engine::ObjectRef(world().find_with_tag("Player"));
    playerTransform = player;
    if (engine::animator* a = anim.get())
        for (int i = 0; i < 6; ++i) pose_ids_[i] = a->parameter_id(pose_names[i]);
}

void ShootingAI::pose(Pose p) {
    engine::animator* a = anim.get();
    if (!a) return;
    // Leaves one of the first five flags true. A Pose of value 2 sets isWalk and clears the other
    // four.
    for (int i = 0; i < 5; ++i) a->set_bool(pose_ids_[i], i == static_cast<int>(p));
    a->set_bool(pose_ids_[5], false);
}

bool ShootingAI::hero_dead() const {
    const engine::GameObject* hero = player.get();
    // With no hero, or one without a character component, the answer is false and the gunman acts
    // as if he were alive.
    const engine::character* c = hero ? hero->get_component<engine::character>() : nullptr;
    return c && c->current_health <= 0.0f;
}

// Counts down only on frames that call it, so the pause does not run while the gunman is still
// walking. When it ends, the timer is refilled and the speed restored before the next point is
// chosen.
bool ShootingAI::wait_at_walk_point(float dt) {
    engine::nav_agent* agent = navmesh.get();
    pose(Pose::Idle);
    set_agent_speed(agent, 0.0f);
    Timeleft -= dt;
    if (Timeleft > 0.0f) return true;
    checkOnce = true;
    Timeleft = walk_point_wait;
    set_agent_speed(agent, walk_speed);
    GoToNextWalkingPoint();
    return false;
}

void ShootingAI::update() {
    if (!threat) return;
    engine::GameObject* hero = playerTransform.get();
    if (!hero) return;
    engine::nav_agent* agent = navmesh.get();
    const bool agent_on = agent && agent->enabled();
    const float dt = world().time().delta();

    if (hero_dead()) {
        // A hit or dead gunman has no agent to steer.
        if (!agent_on) return;
        if (remaining_path(agent) < walk_point_reached)
            wait_at_walk_point(dt);
        else
            pose(Pose::Walk);
        return;
    }
    if (checkOnce) {
        state = world().random().range(0, 4);
        checkOnce = false;
    }
    if (!agent_on) return;

    const engine::Vec3 at = hero->position();
    const float d = glm::length(at - game_object().position());
    // shot_fired is static and so shared: one shot alerts each threatened gunman who gets here
    // within hearing range while it is up. gunfiredfalse() lowers it for all of them at once.
    if (d <= gunShotHearDistance && engine::shooter_manager::shot_fired) {
        RunOnShot = true;
        invoke("gunfiredfalse", shot_heard_for);
    }
    if (RunOnShot) {
        if (getshot) return;
        // With a shooting distance of 10, he chases between 10 and 100 and shoots below 10. At
        // exactly 10, or from 100 on, he keeps his last orders.
        if (shootingDistance < d && d < chase_limit)
            chase(at);
        else if (d < shootingDistance)
            shoot(at, dt);
        return;
    }
    if (startwalk) {
        if (remaining_path(agent) < walk_point_reached)
            wait_at_walk_point(dt);
        else
            pose(Pose::Walk);
    }
    if (getshot) return;
    // Cleared first and set again only if neither chase nor shooting applies, so patrol resumes on
    // the next frame.
    startwalk = false;
    if (d > shootingDistance && detected)
        chase(at);
    else if (d < shootingDistance && detected)
        shoot(at, dt);
    else
        startwalk = true;
    // Comes after the branches, so at distance 25 a detected hero is still chased on this frame,
    // and from the next one the gunman patrols.
    if (d > lose_distance) {
        detected = false;
        startwalk = true;
    }
}

void ShootingAI::chase(engine::Vec3 hero) {
    engine::nav_agent* agent = navmesh.get();
    send_agent(agent, hero);
    set_agent_speed(agent, chase_speed);
    pose(Pose::Run);
}

void ShootingAI::shoot(engine::Vec3 hero, float dt) {
    set_agent_speed(navmesh.get(), 0.0f);
    turn_toward(game_object(), hero - game_object().position(), dt * static_cast<float>(rotationSpeed));
    pose(Pose::Shoot);
}

void ShootingAI::GoToNextWalkingPoint() {
    if (WalkPoints.empty()) return;
    const int count = static_cast<int>(WalkPoints.size());
    // A scene or console may leave the index anywhere; it names a walk point modulo their number.
    const int index = ((WalkDestinationPoints % count) + count) % count;
    if (engine::GameObject* w = WalkPoints[static_cast<std::size_t>(index)].get())
        send_agent(navmesh.get(), w->position());
    // With 4 points, index 3 is followed by 0. The index moves on even if the point's object is
    // gone.
    WalkDestinationPoints = (index + 1) % count;
}

void ShootingAI::after_animation() {
    engine::GameObject* spawn = bulletSpawnPoint.get();
    engine::GameObject* hero = playerTransform.get();
    if (!spawn || !hero || hero->children().empty()) return;
    engine::Quat aim;
    // instBullet() copies this rotation, so the bullet starts out facing the hero's first child.
    // If no rotation can be made, the old aim stays.
    if (look_rotation(hero->children().front()->position() - spawn->position(), aim))
        spawn->set_rotation(aim);
}

void ShootingAI::on_trigger_enter(engine::Collider& other) {
    engine::GameObject& o = other.game_object();
    if (!o.compare_tag("Player")) return;
    // Only an armed hero raises threat. An unarmed one is noted as detected, but update() stays
    // idle until threat is set.
    if (const auto* guns = o.get_component<engine::shooter_manager>(); guns && guns->has_right_weapon())
        threat = true;
    detected = true;
}

void ShootingAI::Damage(int damage) {
    if (died_) return;
    if (Health >= 1) {
        threat = true;
        detected = true;
        if (engine::nav_agent* agent = navmesh.get()) agent->set_enabled(false);
        // The wider type keeps the subtraction from overflowing. Health 3 with damage -2147483647
        // gives 2147483650, which is held at INT_MAX.
        const long long left = static_cast<long long>(Health) - damage;
        Health = static_cast<int>(std::clamp<long long>(left, INT_MIN, INT_MAX));
        pose(Pose::GetHit);
        // Ends the reaction to a heard shot 5 seconds after the hit. It is queued before the
        // health check, so a fatal hit queues it too.
        invoke("runOnShotFalse", alert_after_hit);
        if (Health > 0) return;
    }
    Die();
}

void ShootingAI::Die() {
    if (died_) return;
    // Set before OnDeath fires, so a listener that calls Damage() or Die() again returns at once.
    died_ = true;
    if (engine::nav_agent* agent = navmesh.get()) agent->set_enabled(false);
    if (engine::animator* a = anim.get()) a->set_enabled(false);
    OnDeath.invoke();
    set_all_shown(colliders, false);
}

void ShootingAI::instBullet() {
    engine::GameObject* spawn = bulletSpawnPoint.get();
    if (!spawn || bullet.empty()) return;
    world().instantiate(bullet.name, spawn->position(), spawn->rotation());
}

void ShootingAI::navmeshTrue() {
    if (engine::nav_agent* agent = navmesh.get()) agent->set_enabled(true);
}

void ShootingAI::ragdelay() {
    if (engine::animator* a = anim.get()) a->set_enabled(false);
}

void ShootingAI::getshotFalse() {
    getshot = false;
}

void ShootingAI::Deactivate() {
    game_object().set_active(false);
}

void ShootingAI::playHowlSound() {
    engine::audio_source* a = aud.get();
    if (!a) return;
    a->volume = 1.0f;
    a->clip = wolfHowlSound;
    a->play_one_shot();
}

void ShootingAI::playGrowlSound() {
    engine::audio_source* a = aud.get();
    if (!a) return;
    // The volume is lowered even when a sound is already playing; that sound goes on and is not
    // restarted.
    a->volume = 0.7f;
    if (a->audible()) return;
    a->clip = wolfGrowlSound;
    a->play_one_shot();
}

void ShootingAI::gunfiredfalse() {
    engine::shooter_manager::shot_fired = false;
}

void ShootingAI::runOnShotFalse() {
    RunOnShot = false;
}

// The strings given to invoke() match operation names in this list, so renaming such a method
// means changing both.
void register_ShootingAI() {
    engine::register_component<ShootingAI>("ShootingAI")
        .HC_FIELD(threat)
        .HC_FIELD(Health)
        .HC_FIELD(player)
        .HC_FIELD(gunShotHearDistance)
        .HC_FIELD(shootingDistance)
        .HC_FIELD(navmesh)
        .HC_FIELD(getshot)
        .HC_FIELD(WalkPoints)
        .HC_FIELD(playerTransform)
        .HC_FIELD(WalkDestinationPoints)
        .HC_FIELD(startwalk)
        .HC_FIELD(Timeleft)
        .HC_FIELD(rotationSpeed)
        .HC_FIELD(RunOnShot)
        .HC_FIELD(num)
        .HC_FIELD(anim)
        .HC_FIELD(wolfHowlSound)
        .HC_FIELD(wolfGrowlSound)
        .HC_FIELD(aud)
        .HC_FIELD(colliders)
        .HC_FIELD(OnDeath)
        .HC_FIELD(state)
        .HC_FIELD(checkOnce)
        .HC_FIELD(detected)
        .HC_FIELD(bulletSpawnPoint)
        .HC_FIELD(bullet)
        .HC_OP(Damage)
        .HC_OP(Die)
        .HC_OP(GoToNextWalkingPoint)
        .HC_OP(instBullet)
        .HC_OP(navmeshTrue)
        .HC_OP(ragdelay)
        .HC_OP(getshotFalse)
        .HC_OP(Deactivate)
        .HC_OP(playHowlSound)
        .HC_OP(playGrowlSound)
        .HC_OP(gunfiredfalse)
        .HC_OP(runOnShotFalse);
}

}  // namespace game
