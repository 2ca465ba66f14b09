#pragma once
// The gunman's bar over his head: its slider shows his health as a share of what he started with,
// and the bar goes when he falls.
#include "engine/core/component.hpp"

namespace engine {
class slider;
}

namespace game {

class ShootingAI;

class shooter_health_bar : public engine::Component {
  public:
    engine::Handle<ShootingAI> shooter;
    engine::Handle<engine::slider> slider;

    void start();
    void late_update();

  private:
    int full_ = 0;
};

void register_shooter_health_bar();

}  // namespace game
