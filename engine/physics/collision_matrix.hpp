#pragma once
#include <array>
#include <cstdint>

#include "engine/physics/physics_types.hpp"

namespace engine::physics {

// Which pairs of layers meet: pairs that do not neither touch nor enter each other's triggers. Every pair
// meets until told otherwise; the matrix is kept symmetric.
class CollisionMatrix {
  public:
    CollisionMatrix() { rows_.fill(all_layers); }

    // Layers outside 0..31 are ignored.
    void set(int a, int b, bool collide);
    bool collides(int a, int b) const;
    // Every layer that meets at least one of `layers`.
    LayerMask partners(LayerMask layers) const;

  private:
    std::array<LayerMask, layer_count> rows_{};
};

}  // namespace engine::physics
