/*
 * Checks the arithmetic of UI placement and the bookkeeping of the draw list with plain values,
 * without a world or a renderer. layout_rect turns anchors, pivot, position and size into a
 * rectangle inside a parent, and canvas_scale gives the factor from reference units to pixels.
 * UiDrawList holds nested opacity and clip values and stamps the current ones on a command as it
 * is added, so the order of push, add and pop decides the outcome.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/rect_layout.hpp"
#include "engine/render/ui_draw_list.hpp"

namespace engine {
namespace {

TEST(RectLayout, PlacesByAnchorPivotPositionAndSize) {
    const UiRect screen{0, 0, 800, 600};
    struct Case {
        const char* what;
        RectTransform t;
        UiRect want;
    };
    // Each transform lists anchor min, anchor max, pivot, position and size. Transforms have y up
    // and results have y down: in the bottom-left case y = 600 - 10 - 50 = 540. Where the anchors
    // lie apart, size is added to the span between them, so -40 makes a width of 800 - 40 = 760.
    const Case cases[] = {
        {"centred", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}}, {350, 275, 100, 50}},
        {"moved up and right (y up)",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {20, 30}, {100, 50}},
         {370, 245, 100, 50}},
        {"bottom-left corner", {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {100, 50}}, {10, 540, 100, 50}},
        {"top-right corner, pivot top right",
         {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}},
         {690, 10, 100, 50}},
        {"stretched with 20 px insets",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}},
         {20, 20, 760, 560}},
        {"full-width strip along the top", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}}, {0, 0, 800, 80}},
    };
    for (const Case& c : cases) {
        const UiRect r = layout_rect(c.t, screen);
        EXPECT_NEAR(r.x, c.want.x, 1e-3f) << c.what;
        EXPECT_NEAR(r.y, c.want.y, 1e-3f) << c.what;
        EXPECT_NEAR(r.w, c.want.w, 1e-3f) << c.what;
        EXPECT_NEAR(r.h, c.want.h, 1e-3f) << c.what;
    }
}

TEST(RectLayout, NestsInsideTheParentRectangle) {
    const UiRect parent{100, 200, 400, 300};
    const UiRect r = layout_rect({{0, 0}, {0, 0}, {0, 0}, {0, 0}, {50, 20}}, parent);
    // The parent's bottom edge is at 200 + 300 = 500, and a height of 20 above it gives y = 480.
    EXPECT_EQ(r, (UiRect{100, 480, 50, 20}));
}

TEST(CanvasScale, FitsWidthHeightOrBetween) {
    const Vec2 reference(1280, 720);
    EXPECT_NEAR(canvas_scale({2560, 1080}, reference, 0.0f), 2.0f, 1e-5f);
    EXPECT_NEAR(canvas_scale({2560, 1080}, reference, 1.0f), 1.5f, 1e-5f);
    // Width asks for 2 and height for 1.5. Halfway is their geometric mean, sqrt(2 * 1.5) or about
    // 1.732, not the plain average 1.75.
    EXPECT_NEAR(canvas_scale({2560, 1080}, reference, 0.5f), std::sqrt(3.0f), 1e-5f);
    // A reference size of zero cannot be divided by; the scale falls back to 1.
    EXPECT_EQ(canvas_scale({2560, 1080}, {0, 0}, 0.5f), 1.0f);
}

TEST(UiRect, IntersectsAndContains) {
    const UiRect a{0, 0, 10, 10}, b{5, 5, 10, 10};
    EXPECT_EQ(a.intersect(b), (UiRect{5, 5, 5, 5}));
    EXPECT_TRUE(a.intersect({20, 20, 5, 5}).empty());
    EXPECT_TRUE(a.contains({0, 0}));
    EXPECT_FALSE(a.contains({10, 5})) << "the far edges are outside";
}

TEST(UiDrawList, OpacityGroupsMultiplyAndPopBack) {
    UiDrawList list;
    list.push_opacity(0.5f);
    list.push_opacity(0.5f);
    list.add_image({0, 0, 10, 10}, {});
    list.pop_opacity();
    list.add_image({0, 0, 10, 10}, {});
    list.pop_opacity();
    list.pop_opacity();  // one too many is harmless
    list.add_image({0, 0, 10, 10}, {});
    ASSERT_EQ(list.commands().size(), 3u);
    EXPECT_FLOAT_EQ(list.commands()[0].opacity, 0.25f);
    EXPECT_FLOAT_EQ(list.commands()[1].opacity, 0.5f);
    EXPECT_FLOAT_EQ(list.commands()[2].opacity, 1.0f);
}

TEST(UiDrawList, ClipsNestByIntersection) {
    UiDrawList list;
    list.push_clip({0, 0, 100, 100});
    list.push_clip({50, 50, 100, 100});
    // This image lies wholly outside the current clip and is still recorded. Commands are not
    // culled against a clip that has an area; an empty clip is what drops them.
    list.add_image({0, 0, 10, 10}, {});
    list.pop_clip();
    list.add_text({0, 0, 10, 10}, "x", {});
    list.pop_clip();
    list.add_image({0, 0, 10, 10}, {});
    ASSERT_EQ(list.commands().size(), 3u);
    EXPECT_EQ(list.commands()[0].clip, (UiRect{50, 50, 50, 50}));
    EXPECT_EQ(list.commands()[1].clip, (UiRect{0, 0, 100, 100}));
    EXPECT_EQ(list.commands()[2].clip, ui_unclipped);
}

TEST(UiDrawList, SkipsWhatCannotShowAndKeepsText) {
    // Five reasons to drop a command: zero alpha, zero width, zero group opacity, an empty clip
    // and a text without words. Each push is popped again before the next add, so no reason hides
    // another.
    UiDrawList list;
    UiImageStyle clear;
    clear.color.w = 0.0f;
    list.add_image({0, 0, 10, 10}, clear);
    list.add_image({0, 0, 0, 10}, {});
    list.push_opacity(0.0f);
    list.add_text({0, 0, 10, 10}, "hidden", {});
    list.pop_opacity();
    list.push_clip({0, 0, 0, 0});
    list.add_image({0, 0, 10, 10}, {});
    list.pop_clip();
    list.add_text({0, 0, 10, 10}, "", {});
    EXPECT_TRUE(list.commands().empty());
    list.add_text({0, 0, 10, 10}, "first", {});
    list.add_text({0, 0, 10, 10}, "second", {});
    ASSERT_EQ(list.commands().size(), 2u);
    EXPECT_EQ(list.text_of(list.commands()[0]), "first");
    EXPECT_EQ(list.text_of(list.commands()[1]), "second");
    list.clear();
    EXPECT_TRUE(list.commands().empty());
    EXPECT_EQ(list.opacity(), 1.0f);
}

}  // namespace
}  // namespace engine
