#pragma once
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/kit/damage.hpp"

namespace engine {

class Collider;
class character;

// Weak and strong melee attacks of a fighter. An attack is begun by the input (or the AI) when the
// attack-stamina condition holds: it spends stamina, and for attack_duration seconds (or until the
// animation's attack_end event) the fighter is attacking. The hit volumes are trigger volumes on the
// limbs (tagged "HeroHand" on the hero), kept off between attacks and switched on and off by
// animation events; a volume that touches something while attacking hurts it once per attack
// through the melee path (apply_melee_damage), with this fighter as the attacker.
class melee_manager : public Component {
  public:
    int attack_id = 0;  // the current attack set (0: bare hands); the animator's "AttackID"
    int weak_damage = 10;
    int strong_damage = 25;
    float weak_stamina_cost = 10.0f;
    float strong_stamina_cost = 25.0f;
    float stamina_recovery_delay = 1.0f;
    float attack_duration = 0.8f;
    int reaction_id = 0;
    std::vector<ObjectRef> hit_volumes;

    // What the last blow hurt.
    ObjectRef last_target;

    void start();
    void update();

    // The attack-stamina condition: alive, and the fighter's stamina covers the attack.
    bool can_attack(bool strong) const;
    // Begins an attack when the condition holds; returns whether it did.
    bool begin_attack(bool strong);
    bool is_attacking() const { return attacking_; }
    bool strong_attack() const { return strong_; }

    // Animation events.
    void hit_volume_on(std::string name);
    void hit_volume_off(std::string name);
    void hit_volumes_on();
    void hit_volumes_off();
    void attack_end();

    // A hit volume of this fighter touched `other`.
    void volume_touched(Collider& other);

  private:
    character* fighter() const;
    void set_volume(const std::string& name, bool on);

    bool attacking_ = false;
    bool strong_ = false;
    float attack_left_ = 0.0f;
    std::vector<ObjectRef> hurt_;  // targets already hit by this attack
};

// On a hit volume: reports trigger entries to the melee manager on this object or above.
class melee_hit_box : public Component {
  public:
    void on_trigger_enter(Collider& other);
};

void register_melee_manager();
void register_melee_hit_box();

}  // namespace engine
