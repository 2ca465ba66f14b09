#pragma once
// The gunman: inert until the hero comes near with a gun or hurts him; then he walks his walk
// points, runs at a detected hero, shoots from within shootingDistance (the shooting animation
// fires the bullets), goes after a shot he hears, and goes back to his walk points when the hero
// is dead. Each hit plays a hit reaction; at 0 health he goes limp and fires OnDeath, once.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"

namespace engine {
class animator;
class audio_source;
class nav_agent;
class Collider;
}  // namespace engine

namespace game {

class ShootingAI : public engine::Component {
  public:
    bool threat = false;
    int Health = 0;
    engine::ObjectRef player;
    float gunShotHearDistance = 15.0f;
    float shootingDistance = 10.0f;
    engine::Handle<engine::nav_agent> navmesh;
    bool getshot = false;
    std::vector<engine::ObjectRef> WalkPoints;
    engine::ObjectRef playerTransform;
    int WalkDestinationPoints = 0;
    bool startwalk = true;
    float Timeleft = 5.0f;
    int rotationSpeed = 3;
    bool RunOnShot = false;
    int num = 0;
    engine::Handle<engine::animator> anim;
    engine::AssetRef wolfHowlSound;
    engine::AssetRef wolfGrowlSound;
    engine::Handle<engine::audio_source> aud;
    std::vector<engine::ObjectRef> colliders;
    engine::Event OnDeath;
    int state = 0;
    bool checkOnce = true;
    bool detected = false;
    engine::ObjectRef bulletSpawnPoint;
    engine::TemplateRef bullet;

    void start();
    void update();
    void after_animation();
    void on_trigger_enter(engine::Collider& other);

    void Damage(int damage);
    void Die();
    void GoToNextWalkingPoint();

    void instBullet();
    void navmeshTrue();
    void ragdelay();
    void getshotFalse();
    void Deactivate();
    void playHowlSound();
    void playGrowlSound();
    void gunfiredfalse();
    void runOnShotFalse();

    // Death has been carried out; later hits change nothing.
    bool is_dead() const { return died_; }

  private:
    enum class Pose { Idle, Run, Walk, Shoot, GetHit };
    void pose(Pose p);
    void chase(engine::Vec3 hero);
    void shoot(engine::Vec3 hero, float dt);
    // The wait at a walk point: true while it goes on.
    bool wait_at_walk_point(float dt);
    bool hero_dead() const;

    bool died_ = false;
    int pose_ids_[6] = {-1, -1, -1, -1, -1, -1};
};

void register_ShootingAI();

}  // namespace game
