#pragma once
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/kit/damage.hpp"

namespace engine {

class hit_flash;

// Lights a character up when a blow or a shot lands on it, for characters whose hit has no clip
// of its own to raise the flash (the brute, the pursuer): every hit that reaches its object is
// passed on as a flash of the hit_flash on that object. Only the look changes; the hit itself
// goes on to the object's other receivers as before.
class flash_on_hit : public Component, public damage_receiver, public attack_receiver {
  public:
    void receive_damage(const Damage& damage, bool hit_reaction) override;
    void receive_attack(const Damage& damage, GameObject* attacker) override;

  private:
    void flash();
    Handle<hit_flash> flash_;  // found at the first hit
};

void register_flash_on_hit();

}  // namespace engine
