/*
 * Stick arithmetic without state: stick_from_drag scales a drag, flips y and hands it to
 * apply_dead_zone.
 */
#include "engine/controls/stick_math.hpp"

namespace engine {

Vec2 clamp_to_unit_circle(Vec2 v) {
    const float len = glm::length(v);
    return len > 1.0f ? v / len : v;
}

Vec2 apply_dead_zone(Vec2 v, float dead_zone) {
    const float len = glm::length(v);
    // The negated test also turns a NaN length into 0.
    if (!(len > 0.0f)) return Vec2(0.0f);
    if (dead_zone < 0.0f) dead_zone = 0.0f;
    if (dead_zone >= 1.0f || len <= dead_zone) return Vec2(0.0f);
    const float clamped = len > 1.0f ? 1.0f : len;
    // With dead_zone 0.2, length 0.6 gives (0.6 - 0.2) / 0.8 = 0.5.
    const float scaled = (clamped - dead_zone) / (1.0f - dead_zone);
    return v / len * scaled;
}

Vec2 stick_from_drag(Vec2 drag_pixels, float radius, float dead_zone) {
    if (!(radius > 0.0f)) return Vec2(0.0f);
    return apply_dead_zone(Vec2(drag_pixels.x, -drag_pixels.y) / radius, dead_zone);
}

}  // namespace engine
