#pragma once
#include "engine/core/component.hpp"
#include "engine/render/ui_draw_list.hpp"

namespace engine {

// How the text_label on the same object looks. A label without one is white, 14 units, upper left.
class text_style : public Component {
  public:
    float font_size = 14.0f;  // canvas units
    Vec4 color{1.0f};
    TextAlign alignment = TextAlign::upper_left;
    bool rich_text = true;
    bool wrap = true;
    float line_spacing = 1.0f;
    // A drop shadow under the letters (alpha 0: none), offset right and down in canvas units.
    Vec4 shadow_color{0.0f};
    Vec2 shadow_offset{2.0f, 2.0f};
};

void register_text_style();

}  // namespace engine
