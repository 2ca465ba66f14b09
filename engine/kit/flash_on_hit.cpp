/*
 * Turns a plain or a melee hit into the same flash, ignoring what the hit carries.
 */
#include "engine/kit/flash_on_hit.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/registrar.hpp"
#include "engine/render/hit_flash.hpp"

namespace engine {

void flash_on_hit::receive_damage(const Damage&, bool) {
    flash();
}

void flash_on_hit::receive_attack(const Damage&, GameObject*) {
    flash();
}

void flash_on_hit::flash() {
    // Searched again at each hit while the handle is empty; without a hit_flash nothing happens.
    if (!flash_) flash_ = game_object().get_component<hit_flash>();
    if (hit_flash* f = flash_.get()) f->flash();
}

void register_flash_on_hit() {
    register_component<flash_on_hit>("flash_on_hit");
}

}  // namespace engine
