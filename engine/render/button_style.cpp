/*
 * Registers the button's four state colours by field name, so the style's data sits in the header.
 */
#include "engine/render/button_style.hpp"

#include "engine/core/registrar.hpp"

namespace engine {

void register_button_style() {
    register_component<button_style>("button_style")
        .HC_FIELD(normal_color)
        .HC_FIELD(hover_color)
        .HC_FIELD(pressed_color)
        .HC_FIELD(disabled_color);
}

}  // namespace engine
