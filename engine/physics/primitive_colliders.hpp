#pragma once
// The two colliders whose shape is one number or vector beside the common fields.
#include "engine/physics/collider.hpp"

namespace engine {

class box_collider : public Collider {
  public:
    Vec3 size{1.0f};
    void set_size(Vec3 value);

  protected:
    physics::Shape shape() const override;
};

class sphere_collider : public Collider {
  public:
    float radius = 0.5f;
    void set_radius(float value);

  protected:
    physics::Shape shape() const override;
};

void register_box_collider();
void register_sphere_collider();

}  // namespace engine
