/*
 * Writes a scene's layer pair into the world's physics matrix once, on awake; a world without a
 * PhysicsSystem is left alone.
 */
#include "engine/physics/layer_collision.hpp"

#include "engine/core/registrar.hpp"
#include "engine/physics/physics_system.hpp"

namespace engine {

void layer_collision::awake() {
    if (auto* physics = world().service<PhysicsSystem>())
        physics->set_layers_collide(layer_a, layer_b, collide);
}

void register_layer_collision() {
    register_component<layer_collision>("layer_collision")
        .HC_FIELD(layer_a)
        .HC_FIELD(layer_b)
        .HC_FIELD(collide);
}

}  // namespace engine
