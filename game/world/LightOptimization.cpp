/*
 * Links each lamp to the LightOptimize pass of its world and registers the two fields that pass
 * depends on.
 */
#include "game/world/LightOptimization.hpp"

#include "engine/render/light.hpp"
#include "game/world/LightOptimize.hpp"
#include "game/world/synced_field.hpp"

namespace game {

// The light is looked up on the object itself, so there is no field to set for it.
engine::Component* LightOptimization::switched() {
    return get_component<engine::light>();
}

DistanceSwitchSystem* LightOptimization::system_in(engine::World& world) const {
    return world.service<LightOptimize>();
}

void register_LightOptimization() {
    auto r = engine::register_component<LightOptimization>("LightOptimization");
    synced_field(r, "distance", &LightOptimization::distance);
    synced_field(r, "target", &LightOptimization::target);
}

}  // namespace game
