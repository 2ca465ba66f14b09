/*
 * Registers slider_style as a component under that name, together with its four fields.
 */
#include "engine/render/slider_style.hpp"

#include "engine/core/registrar.hpp"

namespace engine {

void register_slider_style() {
    register_component<slider_style>("slider_style")
        .HC_FIELD(fill)
        .HC_FIELD(handle)
        .HC_FIELD(handle_size)
        .HC_FIELD(vertical);
}

}  // namespace engine
