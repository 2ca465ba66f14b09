#include "engine/render/image_style.hpp"

#include "engine/core/registrar.hpp"

namespace engine {

void register_image_style() {
    register_enum<FillMethod>("fill_method", {{"none", FillMethod::none},
                                              {"horizontal", FillMethod::horizontal},
                                              {"vertical", FillMethod::vertical},
                                              {"radial", FillMethod::radial}});
    register_component<image_style>("image_style")
        .field("color", &image_style::color)
        .field("fill_method", &image_style::fill_method)
        .field("fill_origin", &image_style::fill_origin)
        .field("blocks_pointer", &image_style::blocks_pointer)
        .field("slice_border", &image_style::slice_border);
}

}  // namespace engine
