#pragma once
// The batched pass over every switched-on LightOptimization, once per frame: a lamp's light is
// on while d <= distance.
#include "game/world/distance_switch_system.hpp"

namespace game {

class LightOptimize : public DistanceSwitchSystem {
  public:
    explicit LightOptimize(engine::World& world)
        : DistanceSwitchSystem(world, DistanceSwitches::Rule::inclusive) {}
};

}  // namespace game
