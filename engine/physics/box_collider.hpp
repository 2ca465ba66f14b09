/*
 * Adds a box size to Collider and supplies the matching geometry through shape().
 */
#pragma once
#include "engine/physics/collider.hpp"

namespace engine {

class box_collider : public Collider {
  public:
    Vec3 size{1.0f};
    void set_size(Vec3 value);

  protected:
    physics::Shape shape() const override;
};

void register_box_collider();

}  // namespace engine
