#pragma once
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace engine {

// The root of a UI tree. Its objects are laid out on a surface of `reference_resolution` units
// scaled to the screen (blending the width and height fits by `match`); canvases draw in
// `sort_order`, later ones on top.
class canvas : public Component {
  public:
    Vec2 reference_resolution{1280.0f, 720.0f};
    float match = 0.5f;
    int sort_order = 0;
};

// Canvases at or above this order are overlays (a full-screen advert): they cover the waypoint
// markers, which the scene's own canvases do not.
inline constexpr int overlay_sort_order = 100;

void register_canvas();

}  // namespace engine
