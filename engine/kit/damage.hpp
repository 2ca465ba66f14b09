#pragma once
#include <string>

#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"

namespace engine {

class GameObject;

// One hit: what a weapon, a fist, a fall or an enemy limb passes to what it hurts.
struct Damage {
    int damage_value = 15;
    float stamina_block_cost = 5.0f;      // stamina a blocking character pays instead of health
    float stamina_recovery_delay = 1.0f;  // seconds the blocker's stamina then waits to recover
    bool ignore_defence = false;          // blocking does not stop it
    bool active_ragdoll = false;          // a receiver with a ragdoll goes limp from it
    ObjectRef sender;                     // who dealt it
    ObjectRef receiver;                   // filled in by the receiving character
    Vec3 hit_position{0.0f};
    bool hit_reaction = true;
    int attack_id = 0;    // the melee attack that dealt it (the attacker's current attack id)
    int reaction_id = 0;  // which hit reaction the receiver plays
    int recoil_id = 0;    // which recoil the attacker plays when the hit is blocked
    std::string attack_name;
};

// Something that takes damage: characters, and relays on their body parts.
class damage_receiver {
  public:
    virtual void receive_damage(const Damage& damage, bool hit_reaction) = 0;

  protected:
    ~damage_receiver() = default;
};

// Something that takes melee hits with the attacker in hand (to block them or to relay them).
class attack_receiver {
  public:
    virtual void receive_attack(const Damage& damage, GameObject* attacker) = 0;

  protected:
    ~attack_receiver() = default;
};

// Passes the damage to every damage receiver on `target` (its own components only, in component
// order). Returns whether there was one.
bool apply_damage(GameObject& target, const Damage& damage, bool hit_reaction = true);

// The melee path: every attack receiver on `target` gets the hit with its attacker; an object
// with none takes it through apply_damage. Returns whether anything received it.
bool apply_melee_damage(GameObject& target, const Damage& damage, GameObject* attacker);

// Whether `part` is `whole` or lies below it: a fighter's own colliders are not its targets.
bool is_part_of(const GameObject& part, const GameObject& whole);

void register_damage_record();

}  // namespace engine
