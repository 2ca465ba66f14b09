/*
 * Checks, without a renderer, how UiCachePlan decides which commands of a UI list may come from a
 * kept picture. The planning tests build a UiDrawList, hand it to plan() once per simulated frame
 * and read two answers: kept, how many commands from the front of the list the picture supplies,
 * and redraw, whether that picture has to be drawn on this frame. The planner carries its history
 * from call to call, so the number and order of plan() calls is part of what is tested. The last
 * test covers common_prefix and same_drawing, which compare lists and single commands.
 */
#include "engine/render/ui_cache.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace hc_test {
namespace {

using namespace engine;
// Taken from the planner and not written as a number, so the frame counts below follow the
// constant if it changes.
constexpr size_t settle_frames = UiCachePlan::settle_frames;

// A small HUD: a panel, a clock, a button, a dialogue line and a marker, in that order.
struct PlanHud {
    std::string clock = "00:10";
    Vec4 button{1.0f};
    std::string dialogue = "Let's";
    float marker_x = 400.0f;

    // The tests rely on the index of each command: panel 0, clock 1, button 2, dialogue 3, marker
    // 4. A fresh list is built on each call, so two frames can only be found equal by their
    // contents.
    UiDrawList list() const {
        UiDrawList ui;
        ui.add_image({0, 0, 300, 80}, {});
        ui.add_text({10, 10, 200, 40}, clock, {24.0f});
        UiImageStyle b;
        b.color = button;
        ui.add_image({900, 500, 100, 100}, b);
        ui.add_text({100, 600, 800, 40}, dialogue, {20.0f});
        ui.add_image({marker_x, 200, 30, 30}, {});
        return ui;
    }
};

// Plans `frames` frames of the same HUD; returns the last frame's plan.
UiCachePlan::Frame plan_frames(UiCachePlan& plan, const PlanHud& hud, size_t frames, int* redraws = nullptr) {
    UiCachePlan::Frame f;
    for (size_t i = 0; i < frames; ++i) {
        f = plan.plan(hud.list(), 1280, 720);
        // Adds to the caller's counter without resetting it, so the caller has to start it at
        // zero.
        if (redraws && f.redraw) ++*redraws;
    }
    return f;
}

TEST(UiCachePlan, KeepsAStillUiOnceItHasSettledAndDrawsItOnce) {
    UiCachePlan plan;
    const PlanHud hud;
    // New on the first frame, then the same for settle_frames frames.
    for (size_t i = 0; i < settle_frames; ++i) EXPECT_EQ(plan.plan(hud.list(), 1280, 720).kept, 0u) << i;
    // This is call settle_frames + 1, so the list has now matched its predecessor settle_frames
    // times in a row. It is the first frame that keeps anything, and the picture must be drawn on
    // that same frame because none exists yet.
    const UiCachePlan::Frame first = plan.plan(hud.list(), 1280, 720);
    EXPECT_EQ(first.kept, 5u);
    EXPECT_TRUE(first.redraw);
    int redraws = 0;
    const UiCachePlan::Frame later = plan_frames(plan, hud, 100, &redraws);
    EXPECT_EQ(later.kept, 5u);
    EXPECT_EQ(redraws, 0) << "an unchanged UI is not drawn again";
}

// Whatever changes, the frame it changes on never shows the old command from the picture: it is
// either drawn over the window (not kept) or the picture is drawn again with it.
TEST(UiCachePlan, AChangeShowsOnTheFrameItHappens) {
    struct Case {
        const char* what;
        std::function<void(PlanHud&)> change;
        size_t index;  // of the changed command
    };
    const Case cases[] = {
        {"a countdown ticks", [](PlanHud& h) { h.clock = "00:09"; }, 1},
        {"a button is pressed", [](PlanHud& h) { h.button = Vec4(0.6f, 0.6f, 0.6f, 1.0f); }, 2},
        {"a dialogue types a letter", [](PlanHud& h) { h.dialogue += " "; }, 3},
        {"a marker moves", [](PlanHud& h) { h.marker_x += 1.0f; }, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiCachePlan plan;
        PlanHud hud;
        // The picture is drawn on frame settle_frames + 1; the extra frame means the change meets
        // a picture that is already in use.
        plan_frames(plan, hud, settle_frames + 2);
        ASSERT_EQ(plan.kept(), 5u);
        c.change(hud);
        const UiCachePlan::Frame f = plan.plan(hud.list(), 1280, 720);
        // Only commands before the changed one may stay: when the clock at index 1 changes, at
        // most the panel is kept.
        EXPECT_LE(f.kept, c.index) << "the changed command is not shown from the old picture";
        // The old picture holds all five commands, so keeping a shorter front part means drawing
        // it again. With nothing kept there is no picture to draw.
        EXPECT_EQ(f.redraw, f.kept > 0) << "what is kept is drawn again with the new state";
        // Once the change has settled, the whole UI is kept again.
        EXPECT_EQ(plan_frames(plan, hud, settle_frames).kept, 5u);
    }
}

// A part that changes every frame stays out of the picture, and the rest is not drawn again.
TEST(UiCachePlan, APartChangingEveryFrameDoesNotRedrawTheRest) {
    UiCachePlan plan;
    PlanHud hud;
    int redraws = 0;
    for (int i = 0; i < 60; ++i) {
        hud.dialogue += "x";  // typed one letter a frame
        const UiCachePlan::Frame f = plan.plan(hud.list(), 1280, 720);
        if (f.redraw) ++redraws;
        // The count starts at i = 0, so the call at i == settle_frames is the first that can keep
        // anything.
        if (i >= int(settle_frames)) {
            // Panel, clock and button are kept. The marker stands still too, but it follows the
            // dialogue in the list, and only an unbroken run from the front is kept.
            EXPECT_EQ(f.kept, 3u) << i;
        }
    }
    // The one redraw is the frame on which the three commands settle; the growing dialogue must
    // not cause another.
    EXPECT_EQ(redraws, 1);
}

TEST(UiCachePlan, ShorterListsNewSizesAndForgettingDrawAgain) {
    UiCachePlan plan;
    PlanHud hud;
    plan_frames(plan, hud, settle_frames + 1);
    ASSERT_EQ(plan.kept(), 5u);

    UiDrawList shorter = hud.list();
    // What remains after clearing is the panel alone, equal to the HUD's first command, so that
    // single command is the most that may still be kept.
    shorter.clear();
    shorter.add_image({0, 0, 300, 80}, {});
    UiCachePlan::Frame f = plan.plan(shorter, 1280, 720);
    EXPECT_LE(f.kept, 1u) << "commands that are gone are not shown from the picture";

    plan_frames(plan, hud, settle_frames + 1);
    // The commands are unchanged and only the window size differs, so comparing commands alone
    // would not notice. Either answer passes: keep nothing, or keep and draw again.
    f = plan.plan(hud.list(), 1920, 1080);
    EXPECT_TRUE(f.kept == 0 || f.redraw) << "a picture of another size is not laid over the window";
    EXPECT_EQ(plan.kept(), f.kept);

    plan_frames(plan, hud, settle_frames + 1);
    // Forgetting does not restart the settling: the very next plan is expected to draw the
    // picture, not one that comes settle_frames later.
    plan.forget();
    f = plan.plan(hud.list(), 1920, 1080);
    EXPECT_TRUE(f.redraw);

    UiDrawList empty;
    f = plan.plan(empty, 1920, 1080);
    EXPECT_EQ(f.kept, 0u);
}

// Every field that changes what a command draws makes it a different drawing.
TEST(UiCachePlan, EveryVisibleFieldCounts) {
    struct Case {
        const char* what;
        std::function<void(UiDrawList&)> add;
    };
    UiImageStyle image;
    UiTextStyle text{18.0f};
    // Returns a function that adds one image whose style is altered by f. The inner lambda copies
    // image and f, because f is a parameter that is gone once image_with returns, while the case
    // tables call the function later.
    auto image_with = [&](std::function<void(UiImageStyle&)> f) {
        return [image, f](UiDrawList& ui) {
            UiImageStyle s = image;
            f(s);
            ui.add_image({10, 10, 50, 50}, s);
        };
    };
    auto text_with = [&](std::function<void(UiTextStyle&)> f, std::string words = "Hi") {
        return [text, f, words](UiDrawList& ui) {
            UiTextStyle s = text;
            f(s);
            ui.add_text({10, 10, 50, 50}, words, s);
        };
    };
    const Case base_image{"image", image_with([](UiImageStyle&) {})};
    const Case base_text{"text", text_with([](UiTextStyle&) {})};
    const Case images[] = {
        {"colour", image_with([](UiImageStyle& s) { s.color.w = 0.5f; })},
        {"texture", image_with([](UiImageStyle& s) { s.texture = 3; })},
        {"uv", image_with([](UiImageStyle& s) { s.uv.w = 0.5f; })},
        {"fill", image_with([](UiImageStyle& s) { s.fill = FillMethod::radial; })},
        {"fill amount", image_with([](UiImageStyle& s) { s.fill_amount = 0.5f; })},
        {"fill origin", image_with([](UiImageStyle& s) { s.fill_origin = 2; })},
        {"rotation", image_with([](UiImageStyle& s) { s.rotation = 0.1f; })},
        {"border", image_with([](UiImageStyle& s) { s.border = Vec4(4.0f); })},
        {"border scale", image_with([](UiImageStyle& s) { s.border_scale = 2.0f; })},
        {"rectangle",
         [](UiDrawList& ui) {
             ui.add_image({11, 10, 50, 50}, {});
         }},
        {"opacity",
         [](UiDrawList& ui) {
             // The opacity here and the clip in the next case stay pushed. Each case fills a list
             // of its own, so neither reaches another case.
             ui.push_opacity(0.5f);
             ui.add_image({10, 10, 50, 50}, {});
         }},
        {"clip",
         [](UiDrawList& ui) {
             ui.push_clip({0, 0, 40, 40});
             ui.add_image({10, 10, 50, 50}, {});
         }},
        {"kind",
         [](UiDrawList& ui) {
             // Uses the rectangle of the base image, so even at the same place a text must not
             // match an image.
             ui.add_text({10, 10, 50, 50}, "Hi", {});
         }},
    };
    const Case texts[] = {
        {"words", text_with([](UiTextStyle&) {}, "Ho")},
        {"size", text_with([](UiTextStyle& s) { s.font_size = 20.0f; })},
        {"colour", text_with([](UiTextStyle& s) { s.color.x = 0.5f; })},
        {"alignment", text_with([](UiTextStyle& s) { s.align = TextAlign::lower_right; })},
        {"markup", text_with([](UiTextStyle& s) { s.rich = false; })},
        {"wrapping", text_with([](UiTextStyle& s) { s.wrap = false; })},
        {"line spacing", text_with([](UiTextStyle& s) { s.line_spacing = 1.5f; })},
        {"shadow colour", text_with([](UiTextStyle& s) { s.shadow_color.w = 0.8f; })},
        {"shadow offset", text_with([](UiTextStyle& s) { s.shadow_offset = Vec2(2.0f); })},
    };
    auto one = [](const Case& c) {
        UiDrawList ui;
        c.add(ui);
        return ui;
    };
    // These two checks give the zeros below their meaning: equal commands do count as a common
    // prefix of 1, so a 0 comes from the altered field and not from a comparison that fails for
    // everything.
    EXPECT_EQ(common_prefix(one(base_image), one(base_image)), 1u);
    EXPECT_EQ(common_prefix(one(base_text), one(base_text)), 1u);
    for (const Case& c : images) EXPECT_EQ(common_prefix(one(base_image), one(c)), 0u) << c.what;
    for (const Case& c : texts) EXPECT_EQ(common_prefix(one(base_text), one(c)), 0u) << c.what;

    // Texts are compared by their words, wherever they sit in the lists' text buffers.
    UiDrawList a, b;
    a.add_text({0, 0, 10, 10}, "Hi", text);
    // With "Hello" added first, "Hi" starts at another place in b's text than in a's. Command 1
    // has to match regardless, while command 2 has the same rectangle and style and differs by its
    // words alone.
    b.add_text({50, 0, 10, 10}, "Hello", text);
    b.add_text({0, 0, 10, 10}, "Hi", text);
    b.add_text({0, 0, 10, 10}, "Hello", text);
    EXPECT_TRUE(same_drawing(a, a.commands()[0], b, b.commands()[1]));
    EXPECT_FALSE(same_drawing(a, a.commands()[0], b, b.commands()[2]));
}

}  // namespace
}  // namespace hc_test
