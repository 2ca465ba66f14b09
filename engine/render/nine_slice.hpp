#pragma once
#include "engine/core/math.hpp"
#include "engine/render/ui_draw_list.hpp"

namespace engine {

struct SliceQuad {
    UiRect rect;  // screen pixels
    UiRect uv;    // texture coordinates
};

// Cuts an image into the nine parts of a bordered sprite: corners keep their size, edges stretch
// along one axis, the middle along both. `border` is left, top, right, bottom in texture pixels,
// drawn `scale` screen pixels per texture pixel; when two opposite borders do not fit the rectangle
// they shrink together. Parts of no area are left out. Returns how many quads were written.
int nine_slice(const UiRect& rect, const UiRect& uv, Vec4 border, Vec2 texture_size, float scale,
               SliceQuad out[9]);

}  // namespace engine
