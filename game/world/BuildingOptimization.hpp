#pragma once
// The batched pass over every switched-on HideBuildings, once per frame: a building's renderer
// is on while d < distance.
#include "game/world/distance_switch_system.hpp"

namespace game {

class BuildingOptimization : public DistanceSwitchSystem {
  public:
    explicit BuildingOptimization(engine::World& world)
        : DistanceSwitchSystem(world, DistanceSwitches::Rule::exclusive) {}
};

}  // namespace game
