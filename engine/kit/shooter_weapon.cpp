/*
 * Finds the object a weapon's shots leave from and registers the weapon's fields under the name
 * "shooter_weapon".
 */
#include "engine/kit/shooter_weapon.hpp"

#include "engine/core/registrar.hpp"

namespace engine {

GameObject& shooter_weapon::muzzle_object() const {
    // The handle is read on each call, so whenever it yields null the weapon's own object stands
    // in.
    GameObject* m = muzzle.get();
    return m ? *m : game_object();
}

void register_shooter_weapon() {
    register_component<shooter_weapon>("shooter_weapon")
        .HC_FIELD(damage)
        .HC_FIELD(range)
        .HC_FIELD(shot_interval)
        .HC_FIELD(automatic)
        .HC_FIELD(clip_size)
        .HC_FIELD(ammo)
        .HC_FIELD(reserve_ammo)
        .HC_FIELD(reload_time)
        .HC_FIELD(impact_force)
        .HC_FIELD(hit_layers)
        .HC_FIELD(muzzle)
        .HC_FIELD(on_shot);
}

}  // namespace engine
