#pragma once
#include "engine/core/component.hpp"

namespace engine {

// One entry of the world's layer collision matrix, set from a scene: whether colliders on
// layer_a and layer_b meet. A character's ragdoll bones on a layer of their own, say, must not
// push against the character's own capsule. The matrix belongs to the world and stays as set
// when the scene goes.
class layer_collision : public Component {
  public:
    int layer_a = 0;
    int layer_b = 0;
    bool collide = false;

    void awake();
};

void register_layer_collision();

}  // namespace engine
