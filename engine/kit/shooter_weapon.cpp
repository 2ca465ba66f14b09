#include "engine/kit/shooter_weapon.hpp"

#include "engine/core/registrar.hpp"

namespace engine {

GameObject& shooter_weapon::muzzle_object() const {
    GameObject* m = muzzle.get();
    return m ? *m : game_object();
}

void register_shooter_weapon() {
    register_component<shooter_weapon>("shooter_weapon")
        .field("damage", &shooter_weapon::damage)
        .field("range", &shooter_weapon::range)
        .field("shot_interval", &shooter_weapon::shot_interval)
        .field("automatic", &shooter_weapon::automatic)
        .field("clip_size", &shooter_weapon::clip_size)
        .field("ammo", &shooter_weapon::ammo)
        .field("reserve_ammo", &shooter_weapon::reserve_ammo)
        .field("reload_time", &shooter_weapon::reload_time)
        .field("impact_force", &shooter_weapon::impact_force)
        .field("hit_layers", &shooter_weapon::hit_layers)
        .field("muzzle", &shooter_weapon::muzzle)
        .field("on_shot", &shooter_weapon::on_shot);
}

}  // namespace engine
