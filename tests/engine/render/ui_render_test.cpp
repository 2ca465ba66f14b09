/*
 * Draws UI lists with the real renderer and judges them by the pixels that come out. Each test
 * fills the ui list of a RenderFrame over a plain background, calls draw(), then samples points,
 * counts pixels of a colour or compares whole pictures. The renderer's stats describe the latest
 * draw, so they are read before the next one. Colours are mostly tested against thresholds, which
 * leaves room for blended edges. The final test draws many frames in a row, because the renderer
 * keeps a still UI between frames.
 */
#include <filesystem>

#include "tests/engine/render/gl_test.hpp"

namespace hc_test {
namespace {

using namespace engine;

// Nothing in 3D: a black picture for the UI to draw on.
RenderFrame black_frame() {
    RenderFrame f;
    f.clear_color = Vec4(0, 0, 0, 1);
    f.quality_level = 0;
    return f;
}

// Pixels inside (or outside) a rectangle that pass a test.
template <class Pred>
size_t count_in(const Image& img, const UiRect& r, bool inside, Pred pred) {
    // A pixel is tested at its centre, so it falls clearly inside or outside: a box from x = 10 to
    // 150 takes columns 10 to 149. Passing false for inside counts the rest of the picture.
    size_t n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (r.contains(Vec2(float(x) + 0.5f, float(y) + 0.5f)) == inside && pred(img.pixel(x, y))) ++n;
    return n;
}

bool lit(const uint8_t* p) {
    // The bytes are widened to int before they are added, so the sum can reach 765 without
    // wrapping.
    return p[0] + p[1] + p[2] > 90;
}
bool red(const uint8_t* p) {
    return p[0] > 200 && p[1] < 40 && p[2] < 40;
}

class UiRender : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        // GTEST_SKIP leaves only the function it is used in, so a skip in the base SetUp comes
        // back here, and IsSkipped() has to be asked before the renderer is touched. Without a
        // font the whole fixture is skipped, including the tests that draw only images.
        if (!IsSkipped() && !renderer()->font()) GTEST_SKIP() << "no font: " << renderer()->last_error();
    }
};

TEST_F(UiRender, TextDrawsInsideItsRectangleOnly) {
    RenderFrame f = black_frame();
    const UiRect box{10, 10, 140, 40};
    f.ui.add_text(box, "Hello", {24.0f});
    const Image img = draw(f);
    EXPECT_GT(count_in(img, box, true, lit), 60u);
    // The ground is black, so a single glyph pixel past the rectangle would show up here.
    EXPECT_EQ(count_in(img, box, false, lit), 0u);
    // The letters of the word share one draw call.
    EXPECT_EQ(renderer()->stats().ui_draw_calls, 1u);

    f.ui.clear();
    f.ui.add_text(box, "Hello", {48.0f});
    EXPECT_GT(count_in(draw(f), box, true, lit), count_in(img, box, true, lit)) << "bigger text covers more";
}

// The UI is drawn at the window's own size after the 3D picture is scaled up, so text comes out
// pixel for pixel the same whatever share of the window the scene is drawn at.
TEST_F(UiRender, TextIsTheSameAtEveryRenderScale) {
    RenderFrame f = black_frame();
    f.ui.add_text({10, 10, 140, 40}, "Hello", {18.0f});
    f.render_scale = 1.0f;
    // The reference for the smaller scales. The ground is one flat colour, so scaling the scene
    // changes nothing, and a pixel that differs must come from the text.
    const Image full = draw(f);
    for (const float scale : {0.5f, 0.3f}) {
        SCOPED_TRACE(scale);
        f.render_scale = scale;
        EXPECT_EQ(differing_pixels(draw(f), full, 0), 0u);
    }
}

// A shadowed label draws its glyphs twice, the shadow first and shifted, in the same batch: dark
// pixels appear right and below the letters on a white ground, and the letters themselves keep
// their colour on top.
TEST_F(UiRender, TextShadowFallsBehindTheLettersAtItsOffset) {
    RenderFrame f = black_frame();
    f.clear_color = Vec4(1.0f);
    const UiRect box{10, 10, 200, 60};
    // A black shadow with alpha 0.9 leaves about 25 per channel on white, a sum near 77 and well
    // under 150. Yellow blended with white keeps full red and green, so its sum stays at 510 or
    // more and never counts as dark.
    auto dark = [](const uint8_t* p) { return p[0] + p[1] + p[2] < 150; };
    auto yellow = [](const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] < 80; };
    UiTextStyle plain{30.0f, Vec4(1, 1, 0, 1)};
    f.ui.add_text(box, "HUD", plain);
    const Image without = draw(f);
    // Read before the shadowed draws replace the stats. They have to match this number, so a
    // shadow may not cost a draw call of its own.
    const unsigned calls = renderer()->stats().ui_draw_calls;
    EXPECT_EQ(count_in(without, box, true, dark), 0u) << "yellow on white has no dark pixel";

    struct Case {
        Vec4 shadow;
        Vec2 offset;
        bool shows;
    };
    // Only the first case shows a shadow. The other two each take away one condition: alpha 0 in
    // the second, offset 0 in the third.
    for (const Case& c : {Case{{0, 0, 0, 0.9f}, {3, 3}, true}, Case{{0, 0, 0, 0.0f}, {3, 3}, false},
                          Case{{0, 0, 0, 0.9f}, {0, 0}, false}}) {
        SCOPED_TRACE(c.shadow.w);
        SCOPED_TRACE(c.offset.x);
        UiTextStyle s = plain;
        s.shadow_color = c.shadow;
        s.shadow_offset = c.offset;
        f.ui.clear();
        f.ui.add_text(box, "HUD", s);
        const Image img = draw(f);
        EXPECT_EQ(renderer()->stats().ui_draw_calls, calls);
        if (c.shows) {
            EXPECT_GT(count_in(img, box, true, dark), 40u);
            // Half is asked for because letter edges that blend with the dark shadow, and no
            // longer with white, can drop out of the yellow test.
            EXPECT_GT(count_in(img, box, true, yellow), count_in(without, box, true, yellow) / 2)
                << "the letters stay on top of their shadow";
        } else {
            EXPECT_EQ(count_in(img, box, true, dark), 0u) << "no shadow, or one hidden under the letters";
        }
    }

    // The shadow takes the glyph's alpha: fully transparent text leaves no shadow behind.
    UiTextStyle s = plain;
    s.color = Vec4(1, 1, 0, 0);
    // Opaque black shifted by 3 would be plain to see on white, so finding no dark pixel shows
    // that the text's alpha of 0 reached the shadow.
    s.shadow_color = Vec4(0, 0, 0, 1);
    s.shadow_offset = Vec2(3, 3);
    f.ui.clear();
    f.ui.add_text(box, "HUD", s);
    EXPECT_EQ(count_in(draw(f), box, true, dark), 0u);
}

TEST_F(UiRender, ColourMarkupShowsItsColour) {
    RenderFrame f = black_frame();
    const UiRect box{10, 10, 140, 60};
    // White letters pass the red and green limits as well; the limit on blue is what tells yellow
    // from white.
    auto yellow = [](const uint8_t* p) { return p[0] > 180 && p[1] > 180 && p[2] < 60; };
    f.ui.add_text(box, "<color=yellow>WWW</color>", {30.0f});
    EXPECT_GT(count_in(draw(f), box, true, yellow), 30u);
    f.ui.clear();
    // The final false switches rich off, so the tags are drawn as ordinary letters in the style's
    // white.
    f.ui.add_text(box, "<color=yellow>WWW</color>", {30.0f, Vec4(1.0f), TextAlign::upper_left, false});
    EXPECT_EQ(count_in(draw(f), box, true, yellow), 0u) << "plain text shows the tags in white";
}

TEST_F(UiRender, FillAmountsCoverTheirShare) {
    struct Case {
        const char* what;
        FillMethod method;
        int origin;
        float amount;
        Vec2 filled, empty;  // a point that must show and one that must not
    };
    const UiRect r{20, 20, 100, 80};
    // The rectangle spans x 20..120 and y 20..100 with its centre at (70, 60). The right quarter,
    // for example, is x 95..120, so 110 shows and 80 does not. Origin 0 means left for horizontal,
    // bottom for vertical and top for radial. Radial fills run clockwise: a quarter covers the
    // upper right, and three quarters leave just the upper left open.
    const Case cases[] = {
        {"left half", FillMethod::horizontal, 0, 0.5f, {40, 60}, {100, 60}},
        {"right quarter", FillMethod::horizontal, 1, 0.25f, {110, 60}, {80, 60}},
        {"bottom quarter", FillMethod::vertical, 0, 0.25f, {70, 95}, {70, 70}},
        {"top half", FillMethod::vertical, 1, 0.5f, {70, 30}, {70, 90}},
        {"radial quarter from the top", FillMethod::radial, 0, 0.25f, {100, 35}, {40, 35}},
        {"radial three quarters", FillMethod::radial, 0, 0.75f, {40, 90}, {40, 30}},
        {"full", FillMethod::radial, 0, 1.0f, {25, 25}, {150, 50}},
    };
    for (const Case& c : cases) {
        RenderFrame f = black_frame();
        UiImageStyle s;
        s.color = Vec4(1, 0, 0, 1);
        s.fill = c.method;
        s.fill_origin = c.origin;
        s.fill_amount = c.amount;
        f.ui.add_image(r, s);
        // At 240 x 160 there is room around the rectangle, so (150, 50) of the full case is a
        // valid pixel that lies outside the fill.
        const Image img = draw(f, 240, 160);
        EXPECT_TRUE(red(img.pixel(int(c.filled.x), int(c.filled.y)))) << c.what;
        EXPECT_FALSE(red(img.pixel(int(c.empty.x), int(c.empty.y)))) << c.what;
    }
    RenderFrame f = black_frame();
    UiImageStyle none;
    none.color = Vec4(1, 0, 0, 1);
    none.fill = FillMethod::horizontal;
    // Amount 0 must leave no red pixel at all, not even a thin strip along the starting edge.
    none.fill_amount = 0.0f;
    f.ui.add_image(r, none);
    EXPECT_EQ(count_in(draw(f, 240, 160), r, true, red), 0u);
}

TEST_F(UiRender, ClipsOpacityAndDrawOrder) {
    RenderFrame f = black_frame();
    UiImageStyle red_style;
    red_style.color = Vec4(1, 0, 0, 1);
    // The clip ends at x = 50 while the image runs from 20 to 120, so (30, 40) shows and (70, 40)
    // is cut off.
    f.ui.push_clip({0, 0, 50, 120});
    f.ui.add_image({20, 20, 100, 40}, red_style);
    f.ui.pop_clip();
    f.ui.push_opacity(0.5f);
    f.ui.add_image({20, 80, 60, 20}, red_style);
    f.ui.pop_opacity();
    UiImageStyle green;
    green.color = Vec4(0, 1, 0, 1);
    // Red covers x 100..140 and green 110..150. At 120 they overlap and the later green wins; at
    // 104 there is only red.
    f.ui.add_image({100, 80, 40, 20}, red_style);
    f.ui.add_image({110, 80, 40, 20}, green);  // drawn later, on top
    const Image img = draw(f);
    EXPECT_TRUE(red(img.pixel(30, 40)));
    EXPECT_EQ(img.pixel(70, 40)[0], 0) << "clipped away";
    // Half of 255 is 127.5; the tolerance of 3 allows for rounding.
    EXPECT_NEAR(img.pixel(50, 90)[0], 128, 3) << "half opacity over black";
    EXPECT_GT(img.pixel(120, 90)[1], 200);
    EXPECT_LT(img.pixel(120, 90)[0], 10);
    EXPECT_TRUE(red(img.pixel(104, 90)));
}

TEST_F(UiRender, RotatedImagesTurnAboutTheirCentre) {
    RenderFrame f = black_frame();
    UiImageStyle bar;
    bar.color = Vec4(1, 0, 0, 1);
    // The turn takes the bar from x 30..130, y 50..70 to x 70..90, y 10..110. The two red points
    // lie only in the upright bar and the other two only in the flat one.
    bar.rotation = 3.14159265f / 2;
    f.ui.add_image({30, 50, 100, 20}, bar);  // centre (80, 60): upright after a quarter turn
    const Image img = draw(f);
    EXPECT_TRUE(red(img.pixel(80, 20)));
    EXPECT_TRUE(red(img.pixel(80, 100)));
    EXPECT_FALSE(red(img.pixel(40, 60)));
    EXPECT_FALSE(red(img.pixel(120, 60)));
}

TEST_F(UiRender, SpritesShowTheirPixels) {
    Image sprite;
    sprite.width = 2;
    sprite.height = 1;
    // Two pixels of four bytes each, blue on the left and green on the right, both opaque.
    sprite.rgba = {0, 0, 255, 255, 0, 255, 0, 255};
    const std::string path = (std::filesystem::temp_directory_path() / "hc_render_sprite.png").string();
    ASSERT_TRUE(save_png(sprite, path));
    const TextureId id = renderer()->load_texture(path);
    // Deleted before the second load, so getting the same id again can only come from what the
    // renderer remembers for this path, not from the disk.
    std::filesystem::remove(path);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(renderer()->load_texture(path), id) << "loaded once per path";
    RenderFrame f = black_frame();
    UiImageStyle s;
    s.texture = id;
    f.ui.add_image({0, 0, 160, 120}, s);
    const Image img = draw(f);
    // Each sprite pixel covers 80 columns. The samples at 20 and 140 stay far from the seam at 80,
    // where filtering could mix blue and green.
    EXPECT_GT(img.pixel(20, 60)[2], 200);
    EXPECT_LT(img.pixel(20, 60)[1], 60);
    EXPECT_GT(img.pixel(140, 60)[1], 200);
    EXPECT_LT(img.pixel(140, 60)[2], 60);

    // A failed load returns id 0 and names the file in last_error().
    EXPECT_EQ(renderer()->load_texture("/nonexistent/sprite.png"), 0u);
    EXPECT_NE(renderer()->last_error().find("sprite.png"), std::string::npos);
}

// A HUD kept in its picture between frames shows every change on the frame it happens, and looks
// as the same HUD drawn straight over the window (a full-size frame, which keeps nothing).
TEST_F(UiRender, KeptUiShowsChangesOnTheFrameTheyHappen) {
    struct Hud {
        std::string clock = "0:10";
        Vec4 button{0.9f, 0.2f, 0.2f, 1.0f};
        std::string dialogue = "Go";
        float marker_x = 100.0f;
    };
    auto frame_of = [](const Hud& h, float scale) {
        RenderFrame f = black_frame();
        f.clear_color = Vec4(0.3f, 0.4f, 0.5f, 1.0f);
        f.render_scale = scale;
        UiImageStyle panel;
        // The panel lets the ground shine through with alpha 0.7, and the marker does so with 0.8.
        // The kept picture therefore has to carry transparency that blends to the same colours as
        // drawing straight over the window.
        panel.color = Vec4(0.1f, 0.1f, 0.6f, 0.7f);
        f.ui.add_image({4, 4, 90, 36}, panel);
        f.ui.add_text({8, 8, 80, 30}, h.clock, {22.0f});
        UiImageStyle button;
        button.color = h.button;
        f.ui.add_image({110, 70, 40, 40}, button);
        f.ui.add_text({4, 80, 100, 30}, h.dialogue, {18.0f});
        UiImageStyle marker;
        marker.color = Vec4(1.0f, 0.9f, 0.1f, 0.8f);
        f.ui.add_image({h.marker_x, 45, 12, 12}, marker);
        return f;
    };
    struct Case {
        const char* what;
        void (*change)(Hud&);
    };
    const Case cases[] = {
        {"a countdown ticks", [](Hud& h) { h.clock = "0:09"; }},
        {"a button is pressed", [](Hud& h) { h.button = Vec4(0.5f, 0.1f, 0.1f, 1.0f); }},
        {"a dialogue types a letter", [](Hud& h) { h.dialogue = "Go!"; }},
        {"a marker moves", [](Hud& h) { h.marker_x = 120.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hud before, after;
        c.change(after);
        // Both references are drawn before the kept frames start, so no other frame comes between
        // the settled HUD and the changed one.
        const Image expected_before = draw(frame_of(before, 1.0f));
        const Image expected_after = draw(frame_of(after, 1.0f));
        // If the two references were equal, an outdated picture would pass the comparisons below
        // unnoticed.
        ASSERT_GT(differing_pixels(expected_before, expected_after), 0u) << "the change shows";

        const RenderFrame kept = frame_of(before, 0.5f);
        Image shown;
        // Frame settle_frames + 1 draws the picture and the one after it merely reuses it, which
        // is why ui_redrawn is 0 below. Only the last image is kept in shown.
        for (size_t i = 0; i < UiCachePlan::settle_frames + 2; ++i) shown = draw(kept);
        ASSERT_EQ(renderer()->stats().ui_kept_commands, uint32_t(kept.ui.commands().size()))
            << "the still HUD comes from its picture";
        // The stats and the pixels are both needed: the first show that the picture was used and
        // not redrawn, the second that using it changed nothing on the screen.
        EXPECT_EQ(renderer()->stats().ui_redrawn, 0u);
        EXPECT_EQ(differing_pixels(shown, expected_before), 0u);

        // Drawn directly after a frame that came from the picture, so a picture held one frame too
        // long would still show the old state here.
        const RenderFrame changed = frame_of(after, 0.5f);
        EXPECT_EQ(differing_pixels(draw(changed), expected_after), 0u) << "on the frame it changes";
        // Long enough to settle again, so this last image comes from a picture made with the new
        // state and must match the full-size drawing as well.
        for (size_t i = 0; i < UiCachePlan::settle_frames + 2; ++i) shown = draw(changed);
        EXPECT_EQ(renderer()->stats().ui_kept_commands, uint32_t(changed.ui.commands().size()));
        EXPECT_EQ(differing_pixels(shown, expected_after), 0u) << "once kept again";
    }
}

}  // namespace
}  // namespace hc_test
