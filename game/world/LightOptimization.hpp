#pragma once
// One lamp culled by distance: the light on the same object stays on while its object is no
// farther than `distance` from `target` (on at exactly `distance`). LightOptimize does the work.
#include "engine/core/handle.hpp"
#include "game/world/distance_switch_system.hpp"

namespace game {

class LightOptimization : public DistanceSwitched {
  public:
    float distance = 50.0f;
    engine::ObjectRef target;

    engine::Component* switched() override;
    engine::GameObject* target_object() const override { return target.get(); }
    float distance_value() const override { return distance; }

  protected:
    DistanceSwitchSystem* system_in(engine::World& world) const override;
};

void register_LightOptimization();

}  // namespace game
