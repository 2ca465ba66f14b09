#pragma once
// On a brute's body collider: the hero's blows (melee hits) and shots (damage records) that land
// on it reach the brute as GetHit with the hit's damage value.
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/kit/damage.hpp"

namespace game {

class Fat;

class brute_hit_relay : public engine::Component,
                        public engine::damage_receiver,
                        public engine::attack_receiver {
  public:
    engine::Handle<Fat> brute;  // the Fat on this object or above when unset

    void receive_damage(const engine::Damage& damage, bool hit_reaction) override;
    void receive_attack(const engine::Damage& damage, engine::GameObject* attacker) override;

  private:
    void hit(const engine::Damage& damage);
};

void register_brute_hit_relay();

}  // namespace game
