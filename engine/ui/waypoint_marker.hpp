#pragma once
// An on-screen marker over a target (an objective, an enemy): an icon at the target's screen
// position while it is in view, an arrow at the screen edge pointing toward it otherwise. The
// component holds the state; the front end projects the target and draws it.
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/math.hpp"

namespace engine {

class waypoint_marker : public Component {
  public:
    ObjectRef target;  // what the marker points at; the marker's own object when unset
    AssetRef icon;
    AssetRef arrow;
    Vec3 offset{0, 0, 0};    // added to the target's position (a marker above a head)
    float edge_margin = 40;  // pixels kept between the arrow and the screen edge
    // A UI object whose rectangle the whole arrow stays inside, kept clear of the HUD's controls;
    // unset, the arrow runs round the screen's edge, `edge_margin` inside it.
    ObjectRef area;
    bool shown = true;

    void hide() { shown = false; }
    void show() { shown = true; }
    // The object whose position is marked, or nullptr when the target is gone.
    GameObject* tracked() const;
    // Drawn this frame: shown, switched on in the hierarchy, and something left to point at.
    bool visible() const;
};

struct waypoint_placement {
    bool on_screen = false;
    Vec2 position{0, 0};    // pixels, origin at the top left
    float arrow_angle = 0;  // radians, 0 points right, growing clockwise on screen
};

// Places a marker for a target projected to `screen` (pixels) in a viewport of `size` pixels.
// `behind` says the target lies behind the camera, where the projection mirrors it. In view (more
// than `margin` inside the edges) the icon sits on the target; otherwise the arrow sits on the
// edge of the box from `arrow_min` to `arrow_max`, on the line from the box's centre toward the
// target. Without a box the arrow runs on the margin.
waypoint_placement place_waypoint(Vec2 screen, bool behind, Vec2 size, float margin);
waypoint_placement place_waypoint(Vec2 screen, bool behind, Vec2 size, float margin, Vec2 arrow_min,
                                  Vec2 arrow_max);

void register_waypoint_marker();

}  // namespace engine
