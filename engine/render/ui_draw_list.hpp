#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/render_types.hpp"

namespace engine {

// Screen pixels, origin at the top left, y down.
struct UiRect {
    float x = 0, y = 0, w = 0, h = 0;

    bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    bool empty() const { return w <= 0 || h <= 0; }
    UiRect intersect(const UiRect& o) const;
    bool operator==(const UiRect&) const = default;
};

// A clip rectangle that clips nothing.
inline constexpr UiRect ui_unclipped{-1e9f, -1e9f, 2e9f, 2e9f};

// How much of an image shows: the fill amount (0..1) from an origin side. Horizontal fills from
// the left (origin 0) or right (1); vertical from the bottom (0) or top (1); radial sweeps
// clockwise from the top (origin 0), right (1), bottom (2) or left (3).
enum class FillMethod : uint8_t { none, horizontal, vertical, radial };

enum class TextAlign : uint8_t {
    upper_left,
    upper_center,
    upper_right,
    middle_left,
    middle_center,
    middle_right,
    lower_left,
    lower_center,
    lower_right
};

struct UiImageStyle {
    Vec4 color{1.0f};
    TextureId texture = 0;
    UiRect uv{0, 0, 1, 1};  // part of the texture shown, v down from the image's top
    FillMethod fill = FillMethod::none;
    float fill_amount = 1.0f;
    int fill_origin = 0;
    float rotation = 0.0f;  // radians, clockwise on screen about the centre (unfilled images only)
    // Nine-slice borders (left, top, right, bottom) in texture pixels, drawn `border_scale` screen
    // pixels per texture pixel; all zero stretches the whole image. Unfilled, unrotated images only.
    Vec4 border{0.0f};
    float border_scale = 1.0f;
};

struct UiTextStyle {
    float font_size = 14.0f;  // pixels
    Vec4 color{1.0f};
    TextAlign align = TextAlign::upper_left;
    bool rich = true;  // interpret <color=...>, <size=...>, <b>, <i> markup
    bool wrap = true;  // break lines at the rectangle's width
    float line_spacing = 1.0f;
    // A copy of the glyphs drawn first in this colour, `shadow_offset` pixels right and down, so
    // the text reads over a bright picture; an alpha of 0 draws none. Each glyph's own alpha
    // (markup, the group's) scales the shadow's.
    Vec4 shadow_color{0.0f};
    Vec2 shadow_offset{0.0f};
};

struct UiCommand {
    enum class Kind : uint8_t { image, text };
    Kind kind = Kind::image;
    UiRect rect;
    UiRect clip = ui_unclipped;
    float opacity = 1.0f;  // the group alpha in force, multiplied into every colour when drawn
    UiImageStyle image;    // kind image
    UiTextStyle text;      // kind text
    uint32_t text_begin = 0, text_size = 0;
};

// What the UI pass draws, in order (later commands on top). Opacity and clip stacks apply to every
// command added while they are pushed, the way a group's alpha and a mask act on a subtree.
class UiDrawList {
  public:
    void clear();

    void add_image(const UiRect& rect, const UiImageStyle& style);
    void add_text(const UiRect& rect, std::string_view text, const UiTextStyle& style);

    // Clips to the intersection with the current clip until the matching pop.
    void push_clip(const UiRect& rect);
    void pop_clip();
    // Multiplies the alpha of what follows until the matching pop.
    void push_opacity(float alpha);
    void pop_opacity();

    float opacity() const { return opacity_.empty() ? 1.0f : opacity_.back(); }
    UiRect clip() const { return clip_.empty() ? ui_unclipped : clip_.back(); }

    const std::vector<UiCommand>& commands() const { return commands_; }
    std::string_view text_of(const UiCommand& c) const {
        return std::string_view(text_).substr(c.text_begin, c.text_size);
    }

  private:
    std::vector<UiCommand> commands_;
    std::string text_;
    std::vector<UiRect> clip_;
    std::vector<float> opacity_;
};

}  // namespace engine
