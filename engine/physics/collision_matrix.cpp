/*
 * Keeps one bit mask of partners per layer and writes each pair into both rows, so a lookup from
 * either side gives the same answer.
 */
#include "engine/physics/collision_matrix.hpp"

#include <bit>

namespace engine::physics {

namespace {
bool valid_layer(int layer) {
    return layer >= 0 && layer < layer_count;
}
}  // namespace

void CollisionMatrix::set(int a, int b, bool collide) {
    if (!valid_layer(a) || !valid_layer(b)) return;
    const LayerMask bit_a = 1u << a;
    const LayerMask bit_b = 1u << b;
    if (collide) {
        rows_[a] |= bit_b;
        rows_[b] |= bit_a;
    } else {
        rows_[a] &= ~bit_b;
        rows_[b] &= ~bit_a;
    }
}

bool CollisionMatrix::collides(int a, int b) const {
    if (!valid_layer(a) || !valid_layer(b)) return false;
    return (rows_[a] >> b) & 1u;
}

LayerMask CollisionMatrix::partners(LayerMask layers) const {
    LayerMask out = 0;
    while (layers != 0) {
        const int layer = std::countr_zero(layers);
        out |= rows_[layer];
        // Clears the lowest set bit, so the loop runs once per layer in the mask: 0b0110 visits
        // layer 1, then layer 2.
        layers &= layers - 1;
    }
    return out;
}

}  // namespace engine::physics
