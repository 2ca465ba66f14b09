/*
 * Turns anchored, y-up UI placements into y-down pixel rectangles and works out a canvas's scale,
 * by arithmetic alone.
 */
#include "engine/render/rect_layout.hpp"

#include <cmath>

namespace engine {

UiRect layout_rect(const RectTransform& t, const UiRect& parent) {
    const Vec2 parent_size(parent.w, parent.h);
    const Vec2 lo = t.anchor_min * parent_size;  // y-up offsets from the parent's bottom left
    const Vec2 hi = t.anchor_max * parent_size;
    const Vec2 size = (hi - lo) + t.size;
    const Vec2 pivot_at = glm::mix(lo, hi, t.pivot) + t.position;
    const Vec2 min = pivot_at - size * t.pivot;
    const float bottom = parent.y + parent.h;
    // Default fields in a 200 by 100 parent at 0,0: min is (50, 0), so y is 100 - (0 + 100) = 0.
    return {parent.x + min.x, bottom - (min.y + size.y), size.x, size.y};
}

float canvas_scale(Vec2 screen, Vec2 reference, float match) {
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    // Fits of 2 and 0.5 have logarithms 1 and -1, so match 0.5 gives scale 1.
    const float w = std::log2(screen.x / reference.x);
    const float h = std::log2(screen.y / reference.y);
    return std::exp2(w + (h - w) * glm::clamp(match, 0.0f, 1.0f));
}

}  // namespace engine
