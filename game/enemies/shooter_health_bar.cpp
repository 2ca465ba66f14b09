/*
 * Takes the gunman's health at start as the full amount, then maps the current health onto the
 * slider's range in each late update.
 */
#include "game/enemies/shooter_health_bar.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/registrar.hpp"
#include "engine/ui/ui.hpp"
#include "game/enemies/ShootingAI.hpp"

namespace game {

void shooter_health_bar::start() {
    if (const ShootingAI* s = shooter.get()) full_ = s->Health;
}

void shooter_health_bar::late_update() {
    const ShootingAI* s = shooter.get();
    engine::slider* bar = slider.get();
    if (!s || !bar) return;
    if (s->Health <= 0) {
        bar->game_object().set_active(false);
        return;
    }
    // With 40 at the start and 30 left the share is 0.75; health above the starting amount is held
    // at a full bar, and a starting amount of 0 shows full instead of dividing by zero.
    const float share = full_ > 0 ? std::min(1.0f, float(s->Health) / float(full_)) : 1.0f;
    bar->set_value(bar->min + (bar->max - bar->min) * share);
}

void register_shooter_health_bar() {
    engine::register_component<shooter_health_bar>("shooter_health_bar").HC_FIELD(shooter).HC_FIELD(slider);
}

}  // namespace game
