#pragma once
#include "engine/core/math.hpp"
#include "engine/render/ui_draw_list.hpp"

namespace engine {

// A UI element's placement in its parent, authored y up from the parent's bottom left: anchors
// and pivot are fractions of the parent (0,0 bottom left, 1,1 top right).
struct RectTransform {
    Vec2 anchor_min{0.5f};
    Vec2 anchor_max{0.5f};
    Vec2 pivot{0.5f};
    Vec2 position{0.0f};  // the pivot's offset from its anchor point
    Vec2 size{100.0f};    // size beyond the anchors' span (the whole size when the anchors meet)
};

// The element's rectangle in screen pixels (y down) inside its parent's rectangle.
UiRect layout_rect(const RectTransform& t, const UiRect& parent);

// The pixels per canvas unit that fit a reference resolution to the screen, blending the width
// fit (match 0) and the height fit (match 1) geometrically.
float canvas_scale(Vec2 screen, Vec2 reference, float match);

}  // namespace engine
