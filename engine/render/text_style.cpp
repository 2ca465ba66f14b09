#include "engine/render/text_style.hpp"

#include "engine/core/registrar.hpp"

namespace engine {

void register_text_style() {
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
        .field("font_size", &text_style::font_size)
        .field("color", &text_style::color)
        .field("alignment", &text_style::alignment)
        .field("rich_text", &text_style::rich_text)
        .field("wrap", &text_style::wrap)
        .field("line_spacing", &text_style::line_spacing);
}

}  // namespace engine
