#pragma once
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace engine {

// The scene's linear fog, while this component is switched on: clear at `start` metres from the
// camera (or, with `from_object`, from this object, which a scene can keep on the hero), only fog
// colour from `end` on. The first switched-on fog in the world is used.
class fog : public Component {
  public:
    Vec4 color{0.5f, 0.6f, 0.7f, 1.0f};
    float start = 0.0f;
    float end = 300.0f;
    bool from_object = false;
};

void register_fog();

}  // namespace engine
