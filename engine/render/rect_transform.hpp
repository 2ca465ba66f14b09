#pragma once
#include "engine/core/component.hpp"
#include "engine/render/rect_layout.hpp"

namespace engine {

// A UI object's rectangle in its parent's (see RectTransform for the meaning of the fields). An
// object without one fills its parent. With `clip_children`, what its children draw is cut to
// its rectangle.
class rect_transform : public Component {
  public:
    Vec2 anchor_min{0.5f};
    Vec2 anchor_max{0.5f};
    Vec2 pivot{0.5f};
    Vec2 position{0.0f};
    Vec2 size{100.0f};
    bool clip_children = false;

    RectTransform layout() const { return {anchor_min, anchor_max, pivot, position, size}; }
};

void register_rect_transform();

}  // namespace engine
