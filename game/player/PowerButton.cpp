/*
 * Empties the charge bar and refills it frame by frame in a routine, then sets isPowerFull on the
 * player manager. Stopping the routine early leaves the flag untouched.
 */
#include "game/player/PowerButton.hpp"

#include <algorithm>

#include "engine/core/registrar.hpp"
#include "game/player/PlayerManager.hpp"

namespace game {

void PowerButton::startFunc() {
    if (engine::slider* s = slider.get()) s->set_value(0);
    // A restart replaces a recharge still running, which would otherwise end the new one early.
    stop_all_routines();
    start_routine(AnimateSliderOverTime(seconds));
}

engine::Routine PowerButton::AnimateSliderOverTime(float seconds) {
    float elapsed = 0;
    // With seconds at 0 the loop is skipped, so nothing is divided by zero and the power is full
    // at once.
    while (elapsed < seconds) {
        elapsed += world().time().delta();
        // The last step usually overshoots: 10.02 of 10 seconds is clamped to 1, so the bar stops
        // exactly at endTime.
        const float t = std::clamp(elapsed / seconds, 0.0f, 1.0f);
        if (engine::slider* s = slider.get()) s->set_value(startTime + (endTime - startTime) * t);
        co_await engine::next_frame();
    }
    if (PlayerManager* m = playerManager.get()) m->isPowerFull = true;
}

void register_PowerButton() {
    engine::register_component<PowerButton>("PowerButton")
        .HC_FIELD(startTime)
        .HC_FIELD(endTime)
        .HC_FIELD(slider)
        .HC_FIELD(seconds)
        .HC_FIELD(playerManager)
        .HC_OP(startFunc)
        .HC_OP(AnimateSliderOverTime);
}

}  // namespace game
