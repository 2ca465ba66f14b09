/*
 * Drives on-screen buttons and sticks on a bare world, by direct calls and by pointer events, and
 * reads the result from the world's InputState. Held levels and the values of a plain stick show
 * at once, while button edges and the motion of a look area show only after world.step(). Keys
 * sent through an InputMapper reach the same names as a separate holder, so a button comes up only
 * when both have let go, and stick values add up. The fixture registers the component types and
 * installs the modules before a test makes its controls.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/controls/controls_system.hpp"
#include "engine/controls/input_mapper.hpp"
#include "engine/controls/register_controls.hpp"
#include "engine/controls/virtual_button.hpp"
#include "engine/controls/virtual_stick.hpp"
#include "engine/core/installers.hpp"

using namespace engine;

namespace {

class VirtualControls : public ::testing::Test {
  protected:
    // googletest builds a new fixture for each test, so the registration can run many times in one
    // process and has to bear being repeated, while the world is new each time.
    void SetUp() override {
        register_controls_components();
        install_modules(world);
    }
    // The name serves for the object and for the button it drives, so a test reads the input under
    // the same string.
    virtual_button& make_button(const char* name) {
        auto* b = world.create_object(name)->add_component<virtual_button>();
        b->button = name;
        return *b;
    }
    virtual_stick& make_stick(const char* stick, virtual_stick::Mode mode, float radius, float dead_zone) {
        auto* s = world.create_object(std::string("stick ") + stick)->add_component<virtual_stick>();
        s->stick = stick;
        s->mode = mode;
        s->radius = radius;
        s->dead_zone = dead_zone;
        return *s;
    }
    // One frame; returns whether the button went down and up in it.
    std::pair<bool, bool> frame_edges(const char* name) {
        // The step turns the writes made since the last frame into edges. They stand for that
        // frame only, so a second call with no writes between returns false twice.
        world.step(1.0 / 60);
        return {world.input().button_down(name), world.input().button_up(name)};
    }
    ::testing::AssertionResult stick_is(const char* name, Vec2 expected) {
        // Compares with a tolerance on each axis and returns a result object, so that a failure
        // shows both vectors.
        const Vec2 v = world.input().stick(name);
        if (std::abs(v.x - expected.x) <= 1e-5f && std::abs(v.y - expected.y) <= 1e-5f)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << name << " is (" << v.x << ", " << v.y << "), expected ("
                                             << expected.x << ", " << expected.y << ")";
    }
    World world;
};

TEST_F(VirtualControls, InstallerGivesEachWorldItsControls) {
    EXPECT_NE(world.service<ControlsSystem>(), nullptr);
}

TEST_F(VirtualControls, SetDownAndUpFromCodeGiveExactlyOnePressAndOneRelease) {
    virtual_button& b = make_button("jump");
    b.set_down();
    b.set_down();
    EXPECT_TRUE(b.is_pressed());
    EXPECT_EQ(frame_edges("jump"), std::make_pair(true, false));
    // The button is still held from the frame before, so pressing it again must not look like a
    // new press.
    b.set_down();
    EXPECT_EQ(frame_edges("jump"), std::make_pair(false, false));
    EXPECT_TRUE(world.input().button("jump"));

    b.set_up();
    b.set_up();
    EXPECT_FALSE(b.is_pressed());
    EXPECT_EQ(frame_edges("jump"), std::make_pair(false, true));
    EXPECT_EQ(frame_edges("jump"), std::make_pair(false, false));
    EXPECT_FALSE(world.input().button("jump"));
}

TEST_F(VirtualControls, OperationsAreReachableByName) {
    virtual_button& b = make_button("A");
    const TypeInfo& t = b.type();
    ASSERT_NE(t.find_operation("set_down", ArgKind::none), nullptr);
    t.find_operation("set_down", ArgKind::none)->call(b, Arg{});
    world.step(1.0 / 60);
    EXPECT_TRUE(world.input().button_down("A"));
    t.find_operation("set_up", ArgKind::none)->call(b, Arg{});
    world.step(1.0 / 60);
    EXPECT_TRUE(world.input().button_up("A"));
}

TEST_F(VirtualControls, KeyAndOnScreenButtonHeldTogetherReleaseWhenBothLetGo) {
    InputMapper mapper(world);
    virtual_button& b = make_button("jump");
    InputEvent space;
    space.type = EventType::key_down;
    space.key = Key::space;

    // Key and pointer both press before the step, and together they make one edge.
    mapper.handle(space);
    b.pointer_down(1, Vec2(10, 10));
    EXPECT_EQ(frame_edges("jump"), std::make_pair(true, false));
    // The pointer still holds "jump", so lifting the key gives no release edge. That comes with
    // pointer_up below.
    space.type = EventType::key_up;
    mapper.handle(space);
    EXPECT_EQ(frame_edges("jump"), std::make_pair(false, false));
    EXPECT_TRUE(world.input().button("jump"));
    b.pointer_up(1, Vec2(10, 10));
    EXPECT_EQ(frame_edges("jump"), std::make_pair(false, true));

    // The other order: the on-screen button lets go first.
    b.set_down();
    // From here on only the level is read, which needs no step.
    space.type = EventType::key_down;
    mapper.handle(space);
    b.set_up();
    EXPECT_TRUE(world.input().button("jump"));
    space.type = EventType::key_up;
    mapper.handle(space);
    EXPECT_FALSE(world.input().button("jump"));
}

TEST_F(VirtualControls, ButtonStaysDownUntilItsLastPointerLifts) {
    virtual_button& b = make_button("punch");
    b.pointer_down(1, Vec2(0));
    b.pointer_down(2, Vec2(0));
    b.pointer_up(3, Vec2(0));  // never went down here
    // Holders are told apart by pointer id. A plain counter would go 2 - 1 - 1 = 0 after the lifts
    // of 3 and 1, although pointer 2 is still on the button.
    b.pointer_up(1, Vec2(0));
    EXPECT_TRUE(world.input().button("punch"));
    b.pointer_up(2, Vec2(0));
    EXPECT_FALSE(world.input().button("punch"));

    // set_up lets go of fingers still on it; their later lift changes nothing.
    b.pointer_down(4, Vec2(0));
    b.set_up();
    EXPECT_FALSE(world.input().button("punch"));
    b.pointer_up(4, Vec2(0));
    EXPECT_FALSE(b.is_pressed());
}

TEST_F(VirtualControls, HiddenOrDestroyedControlsLetGo) {
    virtual_button& b = make_button("throw");
    virtual_stick& s = make_stick("move", virtual_stick::Mode::stick, 100, 0);
    b.set_down();
    s.pointer_down(1, Vec2(200, 200));
    s.pointer_move(1, Vec2(250, 200));
    EXPECT_TRUE(stick_is("move", Vec2(0.5f, 0)));

    // Pointer 1 is never lifted and set_up is never called, so switching the objects off has to do
    // the letting go itself. Otherwise "throw" would stay down with nothing left to release it.
    b.game_object().set_active(false);
    s.game_object().set_active(false);
    EXPECT_FALSE(world.input().button("throw"));
    EXPECT_TRUE(stick_is("move", Vec2(0)));
    EXPECT_FALSE(s.held());

    // Hiding cleared the press, so the button is pressed afresh to check the other way out: being
    // destroyed while held.
    b.game_object().set_active(true);
    b.set_down();
    world.destroy_immediate(&b.game_object());
    EXPECT_FALSE(world.input().button("throw"));
}

TEST_F(VirtualControls, ButtonLetsGoOfTheNameItPressedWhenRenamed) {
    virtual_button& b = make_button("glide");
    // `button` is a plain field that can change while the button is held. The release has to go to
    // the name that was pressed, or "glide" would stay down.
    b.set_down();
    b.button = "stomp";
    b.set_up();
    EXPECT_FALSE(world.input().button("glide"));
    EXPECT_FALSE(world.input().button("stomp"));
}

TEST_F(VirtualControls, StickMeasuresFromWhereThePointerWentDown) {
    virtual_stick& s = make_stick("move", virtual_stick::Mode::stick, 100, 0.2f);
    // The point of contact becomes the origin, so the stick reads 0 wherever the pointer lands.
    s.pointer_down(5, Vec2(300, 400));
    EXPECT_TRUE(stick_is("move", Vec2(0)));
    s.pointer_move(5, Vec2(315, 400));
    EXPECT_TRUE(stick_is("move", Vec2(0))) << "inside the dead zone";
    // 60 of 100 pixels is 0.6, and (0.6 - 0.2) / 0.8 = 0.5. The move before it reached only 0.15,
    // below the dead zone of 0.2.
    s.pointer_move(5, Vec2(360, 400));
    EXPECT_TRUE(stick_is("move", Vec2(0.5f, 0)));
    // 300 pixels up read as 1, yet pointer_position() keeps the real point and the origin does not
    // follow the pointer.
    s.pointer_move(5, Vec2(300, 100));
    EXPECT_TRUE(stick_is("move", Vec2(0, 1))) << "clamped to the radius";
    EXPECT_EQ(s.origin(), Vec2(300, 400));
    EXPECT_EQ(s.pointer_position(), Vec2(300, 100));

    // Pointer 5 owns the stick until it lifts, so neither a move nor a press of another id may
    // change the value.
    s.pointer_move(6, Vec2(500, 400));
    s.pointer_down(6, Vec2(500, 400));
    EXPECT_TRUE(stick_is("move", Vec2(0, 1))) << "a second pointer is ignored";

    s.pointer_up(5, Vec2(300, 100));
    EXPECT_TRUE(stick_is("move", Vec2(0)));
    EXPECT_EQ(s.value(), Vec2(0));
    EXPECT_FALSE(s.held());
    // The value stays 0 across frames after the release.
    world.step(1.0 / 60);
    EXPECT_TRUE(stick_is("move", Vec2(0)));
}

TEST_F(VirtualControls, LookAreaReadsTheDragOfEachFrame) {
    // For a look area the radius is the drag within one frame that reads as 1, here 20 pixels.
    virtual_stick& s = make_stick("look", virtual_stick::Mode::look_area, 20, 0);
    s.pointer_down(mouse_pointer_id, Vec2(600, 300));
    // Moves within a frame add up. From (600, 300) to (610, 304) is (10, 4) pixels, which over 20
    // and with y turned round gives (0.5, -0.2).
    s.pointer_move(mouse_pointer_id, Vec2(604, 300));
    s.pointer_move(mouse_pointer_id, Vec2(610, 304));
    EXPECT_TRUE(stick_is("look", Vec2(0))) << "published with the next frame";
    world.step(1.0 / 60);
    EXPECT_TRUE(stick_is("look", Vec2(0.5f, -0.2f)));
    world.step(1.0 / 60);
    EXPECT_TRUE(stick_is("look", Vec2(0))) << "no motion, no look";
    // Measured from where the last frame left off, this is 100 pixels up, five times the radius,
    // and is cut to 1.
    s.pointer_move(mouse_pointer_id, Vec2(610, 204));
    world.step(1.0 / 60);
    EXPECT_TRUE(stick_is("look", Vec2(0, 1)));
    // The pointer lifts before the step, so these 10 pixels are dropped and never published.
    s.pointer_move(mouse_pointer_id, Vec2(620, 204));
    s.pointer_up(mouse_pointer_id, Vec2(620, 204));
    world.step(1.0 / 60);
    EXPECT_TRUE(stick_is("look", Vec2(0)));
}

TEST_F(VirtualControls, OnScreenAndDeviceSticksAddUp) {
    InputMapper mapper(world);
    virtual_stick& s = make_stick("move", virtual_stick::Mode::stick, 100, 0);
    InputEvent w;
    w.type = EventType::key_down;
    w.key = Key::w;
    mapper.handle(w);
    s.pointer_down(1, Vec2(0));
    s.pointer_move(1, Vec2(30, 0));
    // The key gives (0, 1) and the drag (0.3, 0). Their sum has a length of about 1.044 and is
    // shortened to about (0.287, 0.958).
    EXPECT_TRUE(stick_is("move", Vec2(0.3f, 1) / glm::length(Vec2(0.3f, 1))));
    s.pointer_up(1, Vec2(30, 0));
    EXPECT_TRUE(stick_is("move", Vec2(0, 1)));
}

TEST_F(VirtualControls, PointerTargetIsFoundOnTheObject) {
    virtual_button& b = make_button("rage");
    // The lookup returns the PointerTarget base, so the button is cast to that base before the
    // addresses are compared.
    EXPECT_EQ(pointer_target_of(b.game_object()), static_cast<PointerTarget*>(&b));
    GameObject* plain = world.create_object("plain");
    EXPECT_EQ(pointer_target_of(*plain), nullptr);
    pointer_target_of(b.game_object())->pointer_down(2, Vec2(1, 1));
    EXPECT_TRUE(world.input().button("rage"));
}

}  // namespace
