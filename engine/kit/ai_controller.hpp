#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/kit/character.hpp"

namespace engine {

class Collider;
class melee_manager;
class nav_agent;
class sphere_collider;

// The kit's AI for a melee enemy: a character that looks for an object tagged target_tag (the hero)
// inside the detection sphere on its first child, chases it on the navigation mesh and hits it when
// close. Without a target it walks its waypoints (if any) or stands.
//
// Detection: the target counts when it is within min_detect_distance whatever the direction, or
// within max_detect_distance, inside the field of view and in plain sight. Being hurt by the target
// detects it too. It is lost beyond lose_target_distance or when it dies.
//
// The attack: within attack_distance the agent stops and the enemy turns to the target; every
// attack_interval seconds it raises "WeakAttack" (with "AttackID") and, attack_hit_delay later, the
// blow lands when the target is still within reach (through the melee path), unless
// use_hit_volumes hands the blows to a melee manager's hit volumes and the animation's events.
//
// Switched off (its enable switch), it does nothing; its agent keeps whatever it had.
class ai_controller : public character {
  public:
    enum class State { idle, patrol, chase, attack, dead };

    float max_detect_distance = 10.0f;
    float min_detect_distance = 3.0f;
    float field_of_view = 120.0f;  // degrees, the whole cone
    float lose_target_distance = 20.0f;
    std::string target_tag = "Player";
    float eye_height = 1.6f;
    float walk_speed = 1.5f;
    float chase_speed = 3.5f;
    float attack_distance = 1.5f;
    float attack_interval = 1.5f;
    float attack_hit_delay = 0.4f;
    int attack_damage = 10;
    bool use_hit_volumes = false;
    float waypoint_radius = 1.0f;
    std::vector<ObjectRef> waypoints;

    // Runtime.
    State state = State::idle;
    ObjectRef current_target;
    int current_waypoint = 0;

    void start();
    void update();

    // The sphere collider on the first child: where targets are looked for.
    sphere_collider* detection_sphere() const;
    // Whether `target` is detected now (distance, view cone, line of sight).
    bool can_see(const GameObject& target) const;

  protected:
    void on_damaged(const Damage& damage) override;
    void on_death() override;

  private:
    void look_for_target();
    void chase(GameObject& target, float distance);
    void attack(GameObject& target, float dt);
    void patrol();
    void face(Vec3 point, float dt);
    nav_agent* agent() const;

    float attack_timer_ = 0.0f;
    float blow_timer_ = -1.0f;  // counts down to the blow of a running attack
    Vec3 sent_to_{0.0f};
    bool sent_ = false;
    std::array<Collider*, 32> found_{};
};

void register_ai_controller();

}  // namespace engine
