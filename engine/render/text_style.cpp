/*
 * Registers the nine text alignments by name, then the text_style component with its fields.
 */
#include "engine/render/text_style.hpp"

#include "engine/core/registrar.hpp"

namespace engine {

void register_text_style() {
    // Each name is spelled like its enumerator, and a new alignment needs an entry here to have
    // one. Its value must also suit TextLayout::layout, which takes the column from % 3 and the
    // row from / 3.
    register_enum<TextAlign>("text_align", {{"upper_left", TextAlign::upper_left},
                                            {"upper_center", TextAlign::upper_center},
                                            {"upper_right", TextAlign::upper_right},
                                            {"middle_left", TextAlign::middle_left},
                                            {"middle_center", TextAlign::middle_center},
                                            {"middle_right", TextAlign::middle_right},
                                            {"lower_left", TextAlign::lower_left},
                                            {"lower_center", TextAlign::lower_center},
                                            {"lower_right", TextAlign::lower_right}});
    register_component<text_style>("text_style")
        .HC_FIELD(font_size)
        .HC_FIELD(color)
        .HC_FIELD(alignment)
        .HC_FIELD(rich_text)
        .HC_FIELD(wrap)
        .HC_FIELD(line_spacing)
        .HC_FIELD(shadow_color)
        .HC_FIELD(shadow_offset);
}

}  // namespace engine
