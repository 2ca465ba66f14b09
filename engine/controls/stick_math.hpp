#pragma once
#include "engine/core/math.hpp"

namespace engine {

// Shortens a vector longer than 1 to length 1, keeping its direction.
Vec2 clamp_to_unit_circle(Vec2 v);

// A radial dead zone: lengths up to dead_zone (a fraction of full deflection, 0..1) read 0, and
// the rest of the range is stretched back to 0..1 so the output grows smoothly from the edge of
// the dead zone. The input is clamped to the unit circle first.
Vec2 apply_dead_zone(Vec2 v, float dead_zone);

// A drag on screen (pixels, y down) turned into a stick value (y up): `radius` pixels is full
// deflection, further drags are clamped to it.
Vec2 stick_from_drag(Vec2 drag_pixels, float radius, float dead_zone);

}  // namespace engine
