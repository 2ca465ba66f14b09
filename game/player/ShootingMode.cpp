/*
 * Chooses the hero's locomotion type each frame from what the shooter manager reports. Both
 * components are looked up once in start, and update does nothing if either is missing.
 */
#include "game/player/ShootingMode.hpp"

#include "engine/core/registrar.hpp"

namespace game {

using Locomotion = engine::hero_controller::LocomotionType;

void ShootingMode::start() {
    ShooterManager = get_component<engine::shooter_manager>();
    ThirdPersonController = get_component<engine::hero_controller>();
}

void ShootingMode::update() {
    engine::shooter_manager* shooter = ShooterManager.get();
    engine::hero_controller* controller = ThirdPersonController.get();
    if (!shooter || !controller) return;
    const double now = world().time().time();
    if (shooter->is_shooting()) {
        controller->locomotion_type = Locomotion::strafe_only;
        // Stamped on every shooting frame, so the wait counts from the end of the shooting.
        lastShot = static_cast<float>(now);
    } else if (!shooter->has_right_weapon()) {
        controller->locomotion_type = Locomotion::free_with_strafe;
        controller->is_strafing = false;
    } else if (now > static_cast<double>(lastShot) + FireRate) {
        // With FireRate 3 and a last shot at 10 s, movement is freed after 13 s; until then no
        // branch applies and strafing stays.
        controller->locomotion_type = Locomotion::free_with_strafe;
    }
}

void register_ShootingMode() {
    engine::register_component<ShootingMode>("ShootingMode")
        .HC_FIELD(ShooterManager)
        .HC_FIELD(ThirdPersonController)
        .HC_FIELD(lastShot)
        .HC_FIELD(FireRate);
}

}  // namespace game
