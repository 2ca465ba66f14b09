/*
 * Spawns the particle template at this object's position and rotation from on_enable(), using once
 * to let the first switch-on pass. If once is already true, the first switch-on spawns too.
 */
#include "game/player/InstantiateParticleEffect.hpp"

#include "engine/core/registrar.hpp"

namespace game {

void InstantiateParticleEffect::on_enable() {
    if (!once) {
        once = true;
        return;
    }
    engine::GameObject& self = game_object();
    world().instantiate(particle.name, self.position(), self.rotation());
}

void register_InstantiateParticleEffect() {
    engine::register_component<InstantiateParticleEffect>("InstantiateParticleEffect")
        .HC_FIELD(particle)
        .HC_FIELD(once);
}

}  // namespace game
