#pragma once
// The stomp landing's shockwave: each time its effect object is switched on, every enemy within reach
// takes 50 and drops limp, and 0.2 s later everything loose within reach is blown away.
#include <vector>

#include "engine/core/component.hpp"

namespace engine {
class Collider;
}

namespace game {

class StompExplosion : public engine::Component {
  public:
    static constexpr int damage = 50;

    void on_enable();
    void applyForce();

  private:
    std::vector<engine::Collider*> found_;
};

void register_StompExplosion();

}  // namespace game
