/*
 * Splits a rectangle and its texture area into a 3 x 3 grid of matching quads. fit() sizes the
 * borders once in screen pixels and once in texture coordinates; the cut lines then follow from
 * these, and neighbouring quads share them exactly.
 */
#include "engine/render/nine_slice.hpp"

#include <algorithm>

namespace engine {
namespace {

// Screen widths of the two borders along one axis, shrunk together when they overlap.
void fit(float lo, float hi, float extent, float& out_lo, float& out_hi) {
    lo = std::max(lo, 0.0f);
    hi = std::max(hi, 0.0f);
    const float sum = lo + hi;
    // Borders of 30 and 10 in an extent of 20 get k = 0.5 and become 15 and 5, leaving no middle.
    // Testing the sum against 0 prevents a division by zero.
    const float k = sum > extent && sum > 0.0f ? std::max(extent, 0.0f) / sum : 1.0f;
    out_lo = lo * k;
    out_hi = hi * k;
}

}  // namespace

int nine_slice(const UiRect& rect, const UiRect& uv, Vec4 border, Vec2 texture_size, float scale,
               SliceQuad out[9]) {
    // Texture sizes are divisors below, so they must be positive.
    if (rect.empty() || texture_size.x <= 0.0f || texture_size.y <= 0.0f) return 0;
    float left, right, top, bottom;
    fit(border.x * scale, border.z * scale, rect.w, left, right);
    fit(border.y * scale, border.w * scale, rect.h, top, bottom);
    // The texture's own borders, clamped so they never cross.
    float u_left, u_right, v_top, v_bottom;
    fit(border.x / texture_size.x, border.z / texture_size.x, uv.w, u_left, u_right);
    fit(border.y / texture_size.y, border.w / texture_size.y, uv.h, v_top, v_bottom);

    const float xs[4] = {rect.x, rect.x + left, rect.x + rect.w - right, rect.x + rect.w};
    const float ys[4] = {rect.y, rect.y + top, rect.y + rect.h - bottom, rect.y + rect.h};
    const float us[4] = {uv.x, uv.x + u_left, uv.x + uv.w - u_right, uv.x + uv.w};
    const float vs[4] = {uv.y, uv.y + v_top, uv.y + uv.h - v_bottom, uv.y + uv.h};
    int n = 0;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const UiRect r{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            // A zero border or a used-up middle gives an empty cell; skipping it packs the rest at
            // the front of `out`.
            if (r.w <= 0.0f || r.h <= 0.0f) continue;
            out[n++] = {r, {us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]}};
        }
    }
    return n;
}

}  // namespace engine
