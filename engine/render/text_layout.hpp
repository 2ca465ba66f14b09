#pragma once
#include <vector>

#include "engine/render/font.hpp"
#include "engine/render/rich_text.hpp"
#include "engine/render/ui_draw_list.hpp"

namespace engine {

struct GlyphQuad {
    UiRect rect;  // screen pixels
    UiRect uv;
    Vec4 color{1.0f};
    int atlas_size = 0;  // which of the font's atlases the uv refers to
    bool bold = false;
    bool italic = false;
};

struct TextBlockMetrics {
    float width = 0;   // widest line
    float height = 0;  // sum of line heights
    int lines = 0;
};

// Lays styled characters out inside a rectangle: lines break at '\n' and, with wrapping, before
// the word that would cross the right edge (a word wider than the rectangle is split). Lines are
// aligned horizontally and the block vertically by `align`. Scratch storage is kept between calls.
class TextLayout {
  public:
    TextBlockMetrics layout(Font& font, const std::vector<StyledChar>& chars, const UiRect& rect,
                            TextAlign align, bool wrap, float line_spacing, float base_size,
                            std::vector<GlyphQuad>* out);

  private:
    struct Line {
        size_t begin, end;  // chars [begin, end) drawn on this line
        float width, ascent, height;
    };
    std::vector<Line> lines_;
    std::vector<float> advances_;
};

}  // namespace engine
