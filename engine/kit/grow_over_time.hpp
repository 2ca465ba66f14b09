#pragma once
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace engine {

// Scales its own object from `from` to `to` times its scene scale over `seconds` of game time,
// starting again at each switch-on: a shockwave ring that spreads out, a puff of dust that swells.
// It then holds the last size until switched off.
class grow_over_time : public Component {
  public:
    float from = 0.3f;
    float to = 1.0f;
    float seconds = 0.5f;

    void on_enable();
    void update();

  private:
    void apply(float k);
    Vec3 base_{1.0f};
    bool captured_ = false;
    float age_ = 0.0f;
};

void register_grow_over_time();

}  // namespace engine
