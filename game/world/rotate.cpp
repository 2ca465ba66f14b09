/*
 * Orbits the object around a pivot by a fixed step per update; without a pivot it stays put.
 */
#include "game/world/rotate.hpp"

#include "engine/core/registrar.hpp"

namespace game {

void rotate::update() {
    engine::GameObject* pivot = rotationPoint.get();
    if (!pivot) return;
    const engine::Vec3 centre = pivot->position();
    const engine::Quat turn = glm::angleAxis(glm::radians(rotSpeed), engine::Vec3(0, 1, 0));
    engine::GameObject& self = game_object();
    // The offset and the rotation take the same turn: at rotSpeed 90, offset (1, 0, 0) becomes
    // about (0, 0, -1).
    self.set_position_and_rotation(centre + turn * (self.position() - centre), turn * self.rotation());
}

void register_rotate() {
    engine::register_component<rotate>("rotate").HC_FIELD(rotationPoint).HC_FIELD(rotSpeed);
}

}  // namespace game
