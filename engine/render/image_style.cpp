/*
 * Makes `image_style` and its fill methods known to the component registry by name. The enum's
 * names are registered ahead of the component whose `fill_method` field has that type.
 */
#include "engine/render/image_style.hpp"

#include "engine/core/registrar.hpp"

namespace engine {

void register_image_style() {
    register_enum<FillMethod>("fill_method", {{"none", FillMethod::none},
                                              {"horizontal", FillMethod::horizontal},
                                              {"vertical", FillMethod::vertical},
                                              {"radial", FillMethod::radial}});
    register_component<image_style>("image_style")
        .HC_FIELD(color)
        .HC_FIELD(fill_method)
        .HC_FIELD(fill_origin)
        .HC_FIELD(blocks_pointer)
        .HC_FIELD(slice_border);
}

}  // namespace engine
