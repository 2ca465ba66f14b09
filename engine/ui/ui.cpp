/*
 * Clamps slider values, fires button clicks and registers the UI components with the fields and
 * operations that scene data can use.
 */
#include "engine/ui/ui.hpp"

#include "engine/core/registrar.hpp"
#include "engine/ui/waypoint_marker.hpp"

namespace engine {

// max is tested last, so it wins over a larger min; in the default range 1.5 becomes 1.
void slider::set_value(float v) {
    if (v < min) v = min;
    if (v > max) v = max;
    value = v;
}

// The click is dropped silently unless the button is interactable, active and enabled.
void button::click() {
    if (interactable && is_active_and_enabled()) on_click.invoke();
}

void register_ui_components() {
    register_component<text_label>("text_label").HC_FIELD(text).HC_OP(set_text);
    register_component<image>("image").HC_FIELD(sprite).HC_FIELD(fill_amount).HC_OP(set_fill_amount);
    register_component<slider>("slider").HC_FIELD(value).HC_FIELD(min).HC_FIELD(max).HC_OP(set_value);
    register_component<scrollbar>("scrollbar").HC_FIELD(value).HC_OP(set_value);
    register_component<opacity_group>("opacity_group").HC_FIELD(alpha).HC_OP(set_alpha);
    register_component<button>("button").HC_FIELD(on_click).HC_FIELD(interactable).HC_OP(click);
    register_waypoint_marker();
}

}  // namespace engine
