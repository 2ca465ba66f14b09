/*
 * Declares a collider described by a radius beside the common fields, plus its registration
 * function.
 */
#pragma once
#include "engine/physics/collider.hpp"

namespace engine {

class sphere_collider : public Collider {
  public:
    float radius = 0.5f;
    void set_radius(float value);

  protected:
    physics::Shape shape() const override;
};

void register_sphere_collider();

}  // namespace engine
