#pragma once
// One building mesh culled by distance: shown while its object is closer to `target` than
// `distance`, hidden from exactly `distance` on. BuildingOptimization does the work.
#include "engine/core/handle.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/world/distance_switch_system.hpp"

namespace game {

class HideBuildings : public DistanceSwitched {
  public:
    engine::Handle<engine::mesh_renderer> meshRenderer;
    engine::ObjectRef target;
    float distance = 50.0f;

    engine::Component* switched() override { return meshRenderer.get(); }
    engine::GameObject* target_object() const override { return target.get(); }
    float distance_value() const override { return distance; }

  protected:
    DistanceSwitchSystem* system_in(engine::World& world) const override;
};

void register_HideBuildings();

}  // namespace game
