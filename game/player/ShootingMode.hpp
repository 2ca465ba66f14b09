#pragma once
// Strafe-only locomotion while the hero shoots and for FireRate seconds after the last shot; free
// movement again after that, or at once when the weapon is put away.
#include "engine/core/component.hpp"
#include "engine/kit/kit.hpp"

namespace game {

class ShootingMode : public engine::Component {
  public:
    engine::Handle<engine::shooter_manager> ShooterManager;
    engine::Handle<engine::hero_controller> ThirdPersonController;
    float lastShot = 0;
    float FireRate = 3;

    void start();
    void update();
};

void register_ShootingMode();

}  // namespace game
