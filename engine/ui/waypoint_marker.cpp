/*
 * Decides what a waypoint marker follows and where its icon or arrow goes on screen. The component
 * tells whether there is something to draw, while the free place_waypoint functions work out
 * pixels from an already projected point and keep no state.
 */
#include "engine/ui/waypoint_marker.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/registrar.hpp"

namespace engine {

GameObject* waypoint_marker::tracked() const {
    if (GameObject* t = target.get()) return t;
    // A target that was set and has been destroyed leaves nothing to point at.
    if (target.slot().generation != 0) return nullptr;
    return &game_object();
}

bool waypoint_marker::visible() const {
    return shown && is_active_and_enabled() && tracked();
}

waypoint_placement place_waypoint(Vec2 screen, bool behind, Vec2 size, float margin) {
    const Vec2 lo{margin, margin};
    return place_waypoint(screen, behind, size, margin, lo, glm::max(size - Vec2(margin), lo));
}

waypoint_placement place_waypoint(Vec2 screen, bool behind, Vec2 size, float margin, Vec2 arrow_min,
                                  Vec2 arrow_max) {
    waypoint_placement p;
    const Vec2 lo{margin, margin};
    const Vec2 hi = glm::max(size - Vec2(margin), lo);
    if (!behind && screen.x >= lo.x && screen.x <= hi.x && screen.y >= lo.y && screen.y <= hi.y) {
        p.on_screen = true;
        p.position = screen;
        return p;
    }
    // An inverted box collapses onto arrow_min instead of giving negative half sizes.
    const Vec2 box_lo = arrow_min, box_hi = glm::max(arrow_max, arrow_min);
    const Vec2 centre = (box_lo + box_hi) * 0.5f;
    Vec2 dir = behind ? centre - screen : screen - centre;
    if (dir.x == 0 && dir.y == 0) dir = Vec2(0, 1);  // straight behind: point down
    p.arrow_angle = std::atan2(dir.y, dir.x);
    // Walk from the centre along the direction to the first edge of the box.
    const Vec2 half = (box_hi - box_lo) * 0.5f;
    // Each ratio is how far dir can be scaled before it meets a side edge or a top or bottom edge;
    // the smaller one is met first. On a 1280x720 screen with margin 40, no separate box and a
    // target at (2000, 360), dir is (1360, 0), sx is 600/1360 and sy is infinite, so the arrow
    // lands at (1240, 360).
    const float sx = dir.x != 0 ? half.x / std::fabs(dir.x) : INFINITY;
    const float sy = dir.y != 0 ? half.y / std::fabs(dir.y) : INFINITY;
    p.position = centre + dir * std::min(sx, sy);
    return p;
}

void register_waypoint_marker() {
    register_component<waypoint_marker>("waypoint_marker")
        .HC_FIELD(target)
        .HC_FIELD(icon)
        .HC_FIELD(arrow)
        .HC_FIELD(offset)
        .HC_FIELD(edge_margin)
        .HC_FIELD(area)
        .HC_FIELD(shown)
        .HC_OP(hide)
        .HC_OP(show);
}

}  // namespace engine
