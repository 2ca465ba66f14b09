#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/kit/third_person_input.hpp"
#include "engine/physics/physics_system.hpp"

namespace engine {

class animator;
class hero_powers;
class melee_manager;
class shooter_manager;

// The hero's full input: movement, jump and look (third_person_input), plus shooting and melee.
//
// Shooting (only while the shooter manager holds a right-hand weapon): the shot button fires when
// the hero aims or may hip-fire, the shot timer has run out, the aim is clear (nothing solid
// between the hero's chest and the muzzle), no reload or melee attack is running, and the hero
// controller is grounded. Shots go from the muzzle toward what the camera looks at. When a shot is
// refused while "IsGrounded" is false, a press of the shot button sets "Stomp" to the inverse of
// "gliding".
//
// Melee: the weak-attack button begins a weak attack ("AttackID", trigger "WeakAttack"). The
// strong-attack button, when the attack-stamina condition holds: on the ground, "AttackType" gets a
// random 1..15, "AttackID" the melee manager's attack id, and the trigger "StrongAttack" fires; in
// the air and not gliding, "Stomp" is set instead; gliding, nothing.
//
// Camera: "Aiming" while aiming with a weapon (when the camera has it); where the kit falls back to
// its default state, "RageMode" while the hero's powers report rage mode, else "Default".
class shooter_melee_input : public third_person_input {
  public:
    Handle<shooter_manager> shooter;  // this object's when unset
    Handle<melee_manager> melee;      // this object's when unset
    std::string shot_button = "shoot";
    std::string aim_button = "aim";
    std::string reload_button = "reload";
    std::string weak_attack_button = "punch";
    std::string strong_attack_button = "stomp";

    void start();
    void update();

    // The shot conditions of this frame, the grounded flag included.
    bool can_shoot() const;
    // Nothing solid between the hero's chest and the held weapon's muzzle.
    bool aim_clear() const;

  protected:
    void read_input() override;
    std::string_view camera_state() const override;
    std::string_view default_camera_state() const override;

  private:
    void shooter_input();
    void melee_input();
    bool grounded_parameter() const;
    bool gliding_parameter() const;
    void set_stomp(bool on);
    Vec3 aim_direction(Vec3 from) const;

    const hero_powers* powers() const;

    Handle<Component> powers_;
    mutable std::vector<RaycastHit> hits_;
};

void register_shooter_melee_input();

}  // namespace engine
