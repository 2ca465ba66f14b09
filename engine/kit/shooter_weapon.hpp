#pragma once
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"

namespace engine {

// A gun: the values a shooter manager fires it by. It sits on the weapon's own object, a child of
// the hand that holds it.
class shooter_weapon : public Component {
  public:
    int damage = 20;
    float range = 100.0f;
    float shot_interval = 0.25f;  // seconds between shots: what the shot timer counts down
    bool automatic = true;        // fires on while the button is held; else once per press
    int clip_size = 12;
    int ammo = 12;  // in the clip
    int reserve_ammo = 60;
    float reload_time = 1.5f;
    float impact_force = 50.0f;  // impulse given to a body a shot hits
    int hit_layers = -1;         // layer mask of what shots hit
    ObjectRef muzzle;            // where shots leave; the weapon's own object when unset
    Event on_shot;               // each shot (a muzzle flash, a sound)

    GameObject& muzzle_object() const;
};

void register_shooter_weapon();

}  // namespace engine
