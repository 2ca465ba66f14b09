/*
 * Checks how a bordered sprite is cut into at most nine quads, each with a screen rectangle and a
 * texture rectangle. A table gives the inputs with the expected part count and the expected first
 * and last quads; the quads between them are covered by the sum of the areas. A second test covers
 * input with no width.
 */
#include "engine/render/nine_slice.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

void expect_rect(const UiRect& got, const UiRect& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.w, want.w, 1e-4f) << what;
    EXPECT_NEAR(got.h, want.h, 1e-4f) << what;
}

struct SliceCase {
    const char* name;
    UiRect rect;
    UiRect uv;
    // Left, top, right, bottom, in texture pixels. With {4, 6, 12, 10} on a 200 x 100 rectangle
    // the first part is 4 x 6 and the last is 12 x 10, starting at (200 - 12, 100 - 10) = (188,
    // 90).
    Vec4 border;
    Vec2 texture;
    float scale;
    int parts;
    UiRect first, first_uv;  // top-left part
    UiRect last, last_uv;    // bottom-right part
};

TEST(NineSlice, CornersKeepTheirSizeAndEdgesStretch) {
    const UiRect full{0, 0, 1, 1};
    // Scale acts on the screen size alone: a border of 8 at scale 2 covers 16 pixels but still 8 /
    // 32 = 0.25 of the texture. When 8 + 8 does not fit a width of 10, both sides shrink by 10 /
    // 16 to 5 and keep their full uv, leaving 2 columns by 3 rows. In the atlas case uv is
    // relative to the sprite's region, so the last part starts at 0.5 + 0.5 - 8 / 64 = 0.875.
    const SliceCase cases[] = {
        {"even border",
         {10, 20, 100, 50},
         full,
         {8, 8, 8, 8},
         {32, 32},
         1.0f,
         9,
         {10, 20, 8, 8},
         {0, 0, 0.25f, 0.25f},
         {102, 62, 8, 8},
         {0.75f, 0.75f, 0.25f, 0.25f}},
        {"canvas scale doubles the frame on screen only",
         {0, 0, 100, 50},
         full,
         {8, 8, 8, 8},
         {32, 32},
         2.0f,
         9,
         {0, 0, 16, 16},
         {0, 0, 0.25f, 0.25f},
         {84, 34, 16, 16},
         {0.75f, 0.75f, 0.25f, 0.25f}},
        {"uneven borders on a wide texture",
         {0, 0, 200, 100},
         full,
         {4, 6, 12, 10},
         {64, 32},
         1.0f,
         9,
         {0, 0, 4, 6},
         {0, 0, 4.0f / 64, 6.0f / 32},
         {188, 90, 12, 10},
         {1 - 12.0f / 64, 1 - 10.0f / 32, 12.0f / 64, 10.0f / 32}},
        {"too narrow: left and right shrink together, no middle column",
         {0, 0, 10, 40},
         full,
         {8, 8, 8, 8},
         {32, 32},
         1.0f,
         6,
         {0, 0, 5, 8},
         {0, 0, 0.25f, 0.25f},
         {5, 32, 5, 8},
         {0.75f, 0.75f, 0.25f, 0.25f}},
        {"no top or bottom border: one row of three",
         {0, 0, 60, 20},
         full,
         {10, 0, 10, 0},
         {40, 40},
         1.0f,
         3,
         {0, 0, 10, 20},
         {0, 0, 0.25f, 1},
         {50, 0, 10, 20},
         {0.75f, 0, 0.25f, 1}},
        {"a sprite in part of an atlas",
         {0, 0, 40, 40},
         {0.5f, 0, 0.5f, 0.5f},
         {8, 8, 8, 8},
         {64, 64},
         1.0f,
         9,
         {0, 0, 8, 8},
         {0.5f, 0, 0.125f, 0.125f},
         {32, 32, 8, 8},
         {0.875f, 0.375f, 0.125f, 0.125f}},
    };
    for (const SliceCase& c : cases) {
        SCOPED_TRACE(c.name);
        SliceQuad out[9];
        const int n = nine_slice(c.rect, c.uv, c.border, c.texture, c.scale, out);
        // An ASSERT, since n - 1 is used as an index below and must not be -1.
        ASSERT_EQ(n, c.parts);
        expect_rect(out[0].rect, c.first, "first rect");
        expect_rect(out[0].uv, c.first_uv, "first uv");
        expect_rect(out[n - 1].rect, c.last, "last rect");
        expect_rect(out[n - 1].uv, c.last_uv, "last uv");
        // The parts tile the rectangle exactly: no gap, no overlap.
        float area = 0;
        for (int i = 0; i < n; ++i) area += out[i].rect.w * out[i].rect.h;
        EXPECT_NEAR(area, c.rect.w * c.rect.h, 1e-2f);
    }
}

TEST(NineSlice, DrawsNothingForAnEmptyRectangleOrTexture) {
    SliceQuad out[9];
    EXPECT_EQ(nine_slice({0, 0, 0, 10}, {0, 0, 1, 1}, Vec4(4), {16, 16}, 1.0f, out), 0);
    EXPECT_EQ(nine_slice({0, 0, 10, 10}, {0, 0, 1, 1}, Vec4(4), {0, 16}, 1.0f, out), 0);
}

}  // namespace
}  // namespace engine
