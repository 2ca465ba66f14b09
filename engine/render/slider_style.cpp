#include "engine/render/slider_style.hpp"

#include "engine/core/registrar.hpp"

namespace engine {

void register_slider_style() {
    register_component<slider_style>("slider_style")
        .field("fill", &slider_style::fill)
        .field("handle", &slider_style::handle)
        .field("handle_size", &slider_style::handle_size)
        .field("vertical", &slider_style::vertical);
}

}  // namespace engine
