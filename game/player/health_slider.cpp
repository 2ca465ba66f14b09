/*
 * Maps a character's health linearly onto the slider's own range, and leaves the slider alone
 * while either handle is empty.
 */
#include "game/player/health_slider.hpp"

#include "engine/core/registrar.hpp"
#include "engine/kit/character.hpp"
#include "engine/ui/ui.hpp"

namespace game {

void health_slider::late_update() {
    const engine::character* c = character.get();
    engine::slider* s = slider.get();
    if (!c || !s) return;
    // Health 30 of 120 gives 0.25; a maximum of zero gives an empty bar instead of a division by
    // zero.
    const float share = c->max_health > 0.0f ? c->current_health / c->max_health : 0.0f;
    s->set_value(s->min + (s->max - s->min) * share);
}

void register_health_slider() {
    engine::register_component<health_slider>("health_slider").HC_FIELD(character).HC_FIELD(slider);
}

}  // namespace game
