#include "engine/ui/ui.hpp"

#include "engine/core/registrar.hpp"
#include "engine/ui/waypoint_marker.hpp"

namespace engine {

void slider::set_value(float v) {
    if (v < min) v = min;
    if (v > max) v = max;
    value = v;
}

void button::click() {
    if (interactable && is_active_and_enabled()) on_click.invoke();
}

void register_ui_components() {
    register_component<text_label>("text_label")
        .field("text", &text_label::text)
        .op("set_text", &text_label::set_text);
    register_component<image>("image")
        .field("sprite", &image::sprite)
        .field("fill_amount", &image::fill_amount)
        .op("set_fill_amount", &image::set_fill_amount);
    register_component<slider>("slider")
        .field("value", &slider::value)
        .field("min", &slider::min)
        .field("max", &slider::max)
        .op("set_value", &slider::set_value);
    register_component<scrollbar>("scrollbar")
        .field("value", &scrollbar::value)
        .op("set_value", &scrollbar::set_value);
    register_component<opacity_group>("opacity_group")
        .field("alpha", &opacity_group::alpha)
        .op("set_alpha", &opacity_group::set_alpha);
    register_component<button>("button")
        .field("on_click", &button::on_click)
        .field("interactable", &button::interactable)
        .op("click", &button::click);
    register_waypoint_marker();
}

}  // namespace engine
