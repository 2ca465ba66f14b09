/*
 * Runs the UI layer of a loaded world in both directions: from game objects to draw commands, and
 * from pointer events back to components. The pointer tests build the layer first, then send down,
 * move and up events and read the effect from a component or from the next build. Expected pixel
 * values on the main canvas are twice the canvas units, because the fixture's screen is twice the
 * reference size. The command list is one shared member that is refilled by each build, so values
 * needed after another build have to be copied out.
 */
#include "tests/engine/render/render_world.hpp"

namespace hc_test {
namespace {

using namespace engine;

// Fixture around the world "Town", whose canvas yields a score text, the image of the Play button
// and its label, in that order. Objects that tests add under /Canvas come after these in the list.
class UiLayerTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(game.load("Town")); }
    // Returns the member itself, so a list reference taken from one build shows the content of the
    // next, and references to single commands must not be used after a rebuild.
    const UiDrawList& build() {
        game.render().ui().build(list, screen, loader);
        return list;
    }
    // The rectangle is relative to the given parent, so an object inside a box is placed from that
    // box's top left corner.
    GameObject* ui_object(const char* name, GameObject* parent, UiRect canvas_units_rect_from_top_left) {
        GameObject* o = game.world.create_object(name, game.object("/Canvas").scene(), parent);
        auto* r = o->add_component<rect_transform>();
        // Place by the top left corner in a 640 x 360 parent.
        r->anchor_min = r->anchor_max = Vec2(0, 1);
        r->pivot = Vec2(0, 1);
        // Transform positions have y pointing up while the given rectangle has y pointing down,
        // hence the minus: 10 units below the parent's top edge becomes -10.
        r->position = Vec2(canvas_units_rect_from_top_left.x, -canvas_units_rect_from_top_left.y);
        r->size = Vec2(canvas_units_rect_from_top_left.w, canvas_units_rect_from_top_left.h);
        return o;
    }
    UiLayer& ui() { return game.render().ui(); }

    RenderWorld game;
    UiDrawList list;
    Vec2 screen{1280, 720};  // twice the canvas's reference resolution
    // Handed to each build as it stands then, so a test can assign it any time before building.
    UiLayer::TextureLoader loader;
};

TEST_F(UiLayerTest, LaysOutScaledToTheScreenParentsFirst) {
    const UiDrawList& l = build();
    ASSERT_EQ(l.commands().size(), 3u);
    const UiCommand& score = l.commands()[0];
    EXPECT_EQ(score.kind, UiCommand::Kind::text);
    // In canvas units this is 10, 10, 200, 30 with font size 20; the scale of 2 doubles them all.
    EXPECT_EQ(score.rect, (UiRect{20, 20, 400, 60}));
    EXPECT_FLOAT_EQ(score.text.font_size, 40.0f);
    EXPECT_EQ(score.text.align, TextAlign::middle_left);
    EXPECT_EQ(l.text_of(score), "Score <color=yellow>10</color>");
    const UiCommand& play = l.commands()[1];
    EXPECT_EQ(play.kind, UiCommand::Kind::image);
    // Play spans x 520..760 and y 320..400, so its centre is (640, 360), the point the pointer
    // tests aim at.
    EXPECT_EQ(play.rect, (UiRect{520, 320, 240, 80}));
    EXPECT_NEAR(play.image.color.y, 0.6f, 1e-6f);
    const UiCommand& label = l.commands()[2];
    EXPECT_EQ(label.rect, play.rect) << "a child without a rect_transform fills its parent";
    EXPECT_EQ(label.text.align, TextAlign::middle_center);
    EXPECT_EQ(score.text.shadow_color.w, 0.0f) << "no shadow unless the style asks for one";

    auto& style = game.component<text_style>("/Canvas/Score");
    style.shadow_color = Vec4(0, 0, 0, 0.7f);
    style.shadow_offset = Vec2(1.5f, 2.0f);
    // Copied, not referenced, because later builds refill the list. For the same reason score,
    // play and label are not used from here on.
    const UiCommand shadowed = build().commands()[0];
    EXPECT_EQ(shadowed.text.shadow_color, Vec4(0, 0, 0, 0.7f));
    EXPECT_EQ(shadowed.text.shadow_offset, Vec2(3.0f, 4.0f)) << "the offset is in canvas units";

    // Each step hides more. Disabling the component removes only its own image and leaves score
    // and label, deactivating the object takes its child along and leaves the score, and disabling
    // the canvas removes everything.
    game.object("/Canvas/Play").get_component<image>()->set_enabled(false);
    EXPECT_EQ(build().commands().size(), 2u) << "a switched-off image hides, its children stay";
    game.object("/Canvas/Play").set_active(false);
    EXPECT_EQ(build().commands().size(), 1u);
    game.object("/Canvas").get_component<canvas>()->set_enabled(false);
    EXPECT_TRUE(build().commands().empty());
}

TEST_F(UiLayerTest, ASlicedSpriteKeepsItsBorderAtTheCanvasScale) {
    GameObject* frame = ui_object("Frame", &game.object("/Canvas"), {10, 10, 200, 60});
    frame->add_component<image>();
    frame->add_component<image_style>()->slice_border = Vec4(12, 10, 12, 14);
    const UiDrawList& l = build();
    const UiCommand& c = l.commands().back();
    ASSERT_EQ(c.kind, UiCommand::Kind::image);
    // The border arrives in the units it was given, not multiplied by 2; the scale travels beside
    // it in border_scale.
    EXPECT_EQ(c.image.border, Vec4(12, 10, 12, 14));
    EXPECT_FLOAT_EQ(c.image.border_scale, 2.0f)
        << "a 1280 x 720 screen draws the 640 x 360 canvas twice as large";
    EXPECT_EQ(l.commands()[1].image.border, Vec4(0.0f)) << "images without a border stretch whole";
}

TEST_F(UiLayerTest, ButtonsClickWhenReleasedOverWhereTheyWentDown) {
    build();
    // The probe's request count serves as the click counter: a click on Play raises it by one.
    auto& probe = game.component<reflection_probe>("/Probe");
    const Vec2 centre(640, 360), beside(900, 360);
    EXPECT_TRUE(ui().pointer_down(mouse_pointer_id, centre));
    EXPECT_TRUE(ui().pointer_up(mouse_pointer_id, centre + Vec2(30, 10)));
    EXPECT_EQ(probe.render_requests(), 1);

    EXPECT_TRUE(ui().pointer_down(mouse_pointer_id, centre));
    ui().pointer_up(mouse_pointer_id, beside);
    EXPECT_EQ(probe.render_requests(), 1) << "dragged off before letting go: no click";

    EXPECT_FALSE(ui().pointer_down(mouse_pointer_id, beside)) << "nothing there";
    // Lifting over the UI is reported as taken even though the press began elsewhere; only the
    // click depends on where it started.
    EXPECT_TRUE(ui().pointer_up(mouse_pointer_id, centre)) << "lifted over the UI";
    EXPECT_EQ(probe.render_requests(), 1) << "released over it, but it did not go down there";

    // No build follows this change, so the flag has to count when the pointer arrives, not just
    // when the list was last built.
    game.component<button>("/Canvas/Play").interactable = false;
    ui().pointer_down(7, centre);
    ui().pointer_up(7, centre);
    EXPECT_EQ(probe.render_requests(), 1);
}

TEST_F(UiLayerTest, WhatIsDrawnOnTopTakesThePointer) {
    // On the screen the cover spans 600..680 by 320..400, over the middle of Play. The point (540,
    // 340) is a part of the button that it leaves free.
    GameObject* cover = ui_object("Cover", &game.object("/Canvas"), {300, 160, 40, 40});
    cover->add_component<image>();
    build();
    const Vec2 under_cover(640, 360), open_part(540, 340);
    EXPECT_EQ(ui().control_at(open_part), &game.object("/Canvas/Play"));
    // The cover has no control of its own, so none is found, yet covers() still reports UI: the
    // picture stops the pointer and does not hand it to the button below.
    EXPECT_EQ(ui().control_at(under_cover), nullptr);
    EXPECT_TRUE(ui().covers(under_cover));
    ui().pointer_down(1, under_cover);
    ui().pointer_up(1, under_cover);
    EXPECT_EQ(game.component<reflection_probe>("/Probe").render_requests(), 0);

    cover->add_component<image_style>()->blocks_pointer = false;
    build();
    EXPECT_EQ(ui().control_at(under_cover), &game.object("/Canvas/Play"))
        << "a see-through picture lets it pass";
}

TEST_F(UiLayerTest, PressedAndHoveredButtonsChangeTheirLook) {
    // Each look is read by building again after the pointer event. The colours are copied, since a
    // reference would change with the next build.
    const Vec4 base = build().commands()[1].image.color;
    ui().pointer_move(mouse_pointer_id, Vec2(640, 360));
    const Vec4 hover = build().commands()[1].image.color;
    EXPECT_LT(hover.x, base.x);
    ui().pointer_down(mouse_pointer_id, Vec2(640, 360));
    const Vec4 pressed = build().commands()[1].image.color;
    // Green is 0.6 in the unpressed image and the pressed look halves it to 0.3.
    EXPECT_NEAR(pressed.y, 0.6f * 0.5f, 1e-5f);
    ui().pointer_move(mouse_pointer_id, Vec2(10, 700));
    EXPECT_NE(build().commands()[1].image.color, pressed) << "held but no longer over it";
    ui().pointer_up(mouse_pointer_id, Vec2(10, 700));
    // The pointer lifts away from the button, so neither hover nor press is left to tint it.
    EXPECT_EQ(build().commands()[1].image.color, base);
}

TEST_F(UiLayerTest, OnScreenControlsOwnTheirPointerUntilItLifts) {
    // On the screen the pad spans 1000..1200 by 520..680. It is given no image, so a control needs
    // no picture to take the pointer.
    GameObject* pad = ui_object("Jump", &game.object("/Canvas"), {500, 260, 100, 80});
    auto* jump = pad->add_component<virtual_button>();
    jump->button = "jump";
    build();
    const Vec2 on_pad(1100, 600);
    EXPECT_TRUE(ui().pointer_down(3, on_pad));
    EXPECT_TRUE(jump->is_pressed());
    EXPECT_TRUE(ui().pointer_move(3, Vec2(10, 10))) << "the moves of its pointer still go to it";
    EXPECT_TRUE(jump->is_pressed());
    // Leaving the pad did not release the button; the lift does, even far away from it.
    ui().pointer_up(3, Vec2(10, 10));
    EXPECT_FALSE(jump->is_pressed());
}

TEST_F(UiLayerTest, SlidersFollowTheDragAndShowTheirValue) {
    GameObject* track = ui_object("Volume", &game.object("/Canvas"), {100, 300, 200, 20});
    auto* s = track->add_component<slider>();
    s->min = 0;
    s->max = 10;
    // Made directly and not through ui_object because it needs anchors at opposite corners: with
    // size 0 it stretches over the whole track.
    GameObject* fill = game.world.create_object("Fill", track->scene(), track);
    fill->add_component<rect_transform>()->size = Vec2(0, 0);
    fill->get_component<rect_transform>()->anchor_min = Vec2(0, 0);
    fill->get_component<rect_transform>()->anchor_max = Vec2(1, 1);
    fill->add_component<image>();
    track->add_component<slider_style>()->fill = ObjectRef(fill);
    build();
    // The track spans x 200..600 on the screen.
    ui().pointer_down(0, Vec2(500, 610));
    // (500 - 200) / 400 = 0.75 of the range 0..10. Further on, x = 100 lies left of the track and
    // the value stops at min, and x = 300 gives a quarter, 2.5.
    EXPECT_FLOAT_EQ(s->value, 7.5f);
    ui().pointer_move(0, Vec2(100, 610));
    EXPECT_FLOAT_EQ(s->value, 0.0f);
    ui().pointer_move(0, Vec2(300, 610));
    ui().pointer_up(0, Vec2(300, 610));
    EXPECT_FLOAT_EQ(s->value, 2.5f);
    const UiDrawList& l = build();
    const UiCommand& drawn_fill = l.commands().back();
    EXPECT_FLOAT_EQ(drawn_fill.rect.x, 200.0f);
    EXPECT_FLOAT_EQ(drawn_fill.rect.w, 100.0f) << "a quarter of the track";
}

TEST_F(UiLayerTest, GroupsClipsCanvasOrderAndSprites) {
    GameObject& canvas_object = game.object("/Canvas");
    canvas_object.add_component<opacity_group>()->alpha = 0.5f;
    GameObject* box = ui_object("Box", &canvas_object, {0, 0, 100, 100});
    box->get_component<rect_transform>()->clip_children = true;
    // Inner starts at (50, 50) in a box of 100 x 100 and is as large as the box, so it sticks out
    // to the right and below. The clip is the box in pixels, 200 x 200.
    GameObject* inner = ui_object("Inner", box, {50, 50, 100, 100});
    inner->add_component<image>()->sprite.path = "sprites/dot";
    int loads = 0;
    loader = [&](const std::string& path) {
        // Counts calls for any path, so the images that were given no sprite must not reach the
        // loader either.
        ++loads;
        return path == "sprites/dot" ? TextureId(5) : TextureId(0);
    };
    GameObject* top = game.world.create_object("Top", canvas_object.scene());
    top->add_component<canvas>()->sort_order = -1;  // made later but drawn first
    GameObject* behind = ui_object("Behind", top, {0, 0, 10, 10});
    behind->add_component<image>();

    const UiDrawList& l = build();
    // The second build checks that the loader is not asked again. Since l refers to the shared
    // list, the checks below see this second result.
    build();
    // Behind, score, Play, label and Inner; Box and the canvas objects add no command themselves.
    ASSERT_EQ(l.commands().size(), 5u);
    EXPECT_EQ(l.commands()[0].rect, (UiRect{0, 0, 10, 10})) << "the lower sort order first, at its own scale";
    // Behind hangs under its own canvas, so the group on /Canvas does not fade it.
    EXPECT_FLOAT_EQ(l.commands()[0].opacity, 1.0f);
    EXPECT_FLOAT_EQ(l.commands()[1].opacity, 0.5f);
    const UiCommand& clipped = l.commands().back();
    EXPECT_EQ(clipped.clip, (UiRect{0, 0, 200, 200}));
    EXPECT_EQ(clipped.image.texture, 5u);
    EXPECT_EQ(loads, 1) << "sprites are resolved once";
}

}  // namespace
}  // namespace hc_test
