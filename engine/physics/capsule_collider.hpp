#pragma once
#include "engine/physics/collider.hpp"

namespace engine {

// A capsule along one of its object's axes: 0 = x, 1 = y (upright), 2 = z. Height runs end to end,
// caps included.
class capsule_collider : public Collider {
  public:
    float radius = 0.5f;
    float height = 2.0f;
    int axis = 1;
    void set_radius(float value);
    void set_height(float value);
    void set_axis(int value);

  protected:
    physics::Shape shape() const override;
};

void register_capsule_collider();

}  // namespace engine
