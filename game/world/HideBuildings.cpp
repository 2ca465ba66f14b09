/*
 * Links each HideBuildings to the BuildingOptimization pass of its world, and registers its three
 * fields through synced_field because that pass, not the component, acts on them.
 */
#include "game/world/HideBuildings.hpp"

#include "game/world/BuildingOptimization.hpp"
#include "game/world/synced_field.hpp"

namespace game {

DistanceSwitchSystem* HideBuildings::system_in(engine::World& world) const {
    return world.service<BuildingOptimization>();
}

void register_HideBuildings() {
    auto r = engine::register_component<HideBuildings>("HideBuildings");
    synced_field(r, "meshRenderer", &HideBuildings::meshRenderer);
    synced_field(r, "target", &HideBuildings::target);
    synced_field(r, "distance", &HideBuildings::distance);
}

}  // namespace game
