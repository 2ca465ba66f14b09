#include "engine/render/button_style.hpp"

#include "engine/core/registrar.hpp"

namespace engine {

void register_button_style() {
    register_component<button_style>("button_style")
        .field("normal_color", &button_style::normal_color)
        .field("hover_color", &button_style::hover_color)
        .field("pressed_color", &button_style::pressed_color)
        .field("disabled_color", &button_style::disabled_color);
}

}  // namespace engine
