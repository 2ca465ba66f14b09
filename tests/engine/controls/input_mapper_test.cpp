/*
 * Checks how InputMapper turns raw key, mouse, touch and gamepad events into the named buttons,
 * sticks and mouse buttons of the world's input state. Tests feed hand-made events to handle() and
 * read the result from world.input(). Key, button and pad changes show at once, mouse look is
 * written by end_events(), and press and release edges need begin_frame(). Several tests check
 * that a button stays down until the last key, finger or pad holding it lets go.
 */
#include "engine/controls/input_mapper.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/controls/controls_system.hpp"
#include "engine/controls/register_controls.hpp"
#include "engine/controls/virtual_button.hpp"
#include "engine/controls/virtual_stick.hpp"
#include "engine/core/installers.hpp"
#include "tests/support/case_name.hpp"

using namespace engine;

namespace {

// `repeat` marks the key-downs that come while a key stays held, which must not count as presses.
InputEvent key_event(Key k, bool down, bool repeat = false) {
    InputEvent e;
    e.type = down ? EventType::key_down : EventType::key_up;
    e.key = k;
    e.repeat = repeat;
    return e;
}

InputEvent mouse_event(MouseButton b, bool down) {
    InputEvent e;
    e.type = down ? EventType::mouse_down : EventType::mouse_up;
    e.mouse_button = b;
    return e;
}

// Relative motion with y growing downwards, so moving the mouse up is a negative dy.
InputEvent motion(float dx, float dy) {
    InputEvent e;
    e.type = EventType::mouse_move;
    e.dx = dx;
    e.dy = dy;
    return e;
}

// The finger id tells touches apart; a lift must carry the id of its press.
InputEvent touch_event(int64_t finger, bool down) {
    InputEvent e;
    e.type = down ? EventType::touch_down : EventType::touch_up;
    e.finger = finger;
    return e;
}

InputEvent pad_event(GamepadButton b, bool down, int pad = 0) {
    InputEvent e;
    e.type = down ? EventType::gamepad_down : EventType::gamepad_up;
    e.gamepad_button = b;
    e.gamepad = pad;
    return e;
}

InputEvent axis_event(GamepadAxis a, float value, int pad = 0) {
    InputEvent e;
    e.type = EventType::gamepad_axis;
    e.gamepad_axis = a;
    e.value = value;
    e.gamepad = pad;
    return e;
}

InputEvent pad_removed(int pad) {
    InputEvent e;
    e.type = EventType::gamepad_removed;
    e.gamepad = pad;
    return e;
}

// down() reports names in this order, and a button not listed here goes unnoticed by it.
const std::vector<std::string> game_buttons = {"jump", "punch", "shoot", "glide", "stomp",
                                               "rage", "throw", "pause", "A"};

// Uses the default input map. The mapper is built on world, so world has to be declared first.
class Mapper : public ::testing::Test {
  protected:
    void SetUp() override { register_controls_components(); }
    // Names among the game's buttons that are down.
    std::vector<std::string> down() {
        std::vector<std::string> out;
        for (const auto& n : game_buttons)
            if (world.input().button(n)) out.push_back(n);
        return out;
    }
    ::testing::AssertionResult stick_is(const char* name, Vec2 expected) {
        // The tolerance applies to each axis and absorbs rounding from diagonals and dead-zone
        // scaling.
        const Vec2 v = world.input().stick(name);
        if (std::abs(v.x - expected.x) <= 1e-4f && std::abs(v.y - expected.y) <= 1e-4f)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << name << " is (" << v.x << ", " << v.y << "), expected ("
                                             << expected.x << ", " << expected.y << ")";
    }
    World world;
    InputMapper mapper{world};
};

struct KeyCase {
    Key key;
    const char* button;
};

// GoogleTest finds PrintTo through the argument's namespace, so it has to stay in the same one as
// KeyCase.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << key_name(c.key) << " -> " << c.button;
}

// Each row runs with its own world and mapper, so no held key carries over to the next.
class KeyMapping : public Mapper, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyMapping, KeyHoldsExactlyItsButton) {
    const KeyCase& c = GetParam();
    mapper.handle(key_event(c.key, true));
    // Comparing the whole list also catches a key that presses a second button besides its own.
    EXPECT_EQ(down(), std::vector<std::string>{c.button}) << key_name(c.key);
    mapper.handle(key_event(c.key, false));
    EXPECT_TRUE(down().empty()) << key_name(c.key);
}

// The index is passed along with the button because "pause" occurs three times and test names must
// be unique within a suite.
INSTANTIATE_TEST_SUITE_P(Defaults, KeyMapping,
                         ::testing::Values(KeyCase{Key::space, "jump"}, KeyCase{Key::j, "punch"},
                                           KeyCase{Key::k, "shoot"}, KeyCase{Key::g, "glide"},
                                           KeyCase{Key::f, "stomp"}, KeyCase{Key::r, "rage"},
                                           KeyCase{Key::t, "throw"}, KeyCase{Key::e, "A"},
                                           KeyCase{Key::escape, "pause"}, KeyCase{Key::p, "pause"},
                                           KeyCase{Key::android_back, "pause"}),
                         [](const auto& info) { return hc_test::case_name(info.param.button, info.index); });

struct PadCase {
    GamepadButton pad;
    const char* button;
};

void PrintTo(const PadCase& c, std::ostream* os) {
    *os << "pad " << int(c.pad) << " -> " << c.button;
}

class PadMapping : public Mapper, public ::testing::WithParamInterface<PadCase> {};

TEST_P(PadMapping, PadButtonHoldsExactlyItsButton) {
    const PadCase& c = GetParam();
    mapper.handle(pad_event(c.pad, true));
    EXPECT_EQ(down(), std::vector<std::string>{c.button});
    mapper.handle(pad_event(c.pad, false));
    EXPECT_TRUE(down().empty());
}

// Triggers are missing here because they arrive as axis events; they have their own test below.
INSTANTIATE_TEST_SUITE_P(
    Defaults, PadMapping,
    ::testing::Values(PadCase{GamepadButton::a, "jump"}, PadCase{GamepadButton::x, "punch"},
                      PadCase{GamepadButton::b, "glide"}, PadCase{GamepadButton::y, "rage"},
                      PadCase{GamepadButton::right_shoulder, "throw"},
                      PadCase{GamepadButton::left_shoulder, "A"}, PadCase{GamepadButton::start, "pause"}),
    [](const auto& info) { return hc_test::case_name(info.param.button, info.index); });

struct MoveCase {
    std::vector<Key> held;
    Vec2 expected;
};

// This text also goes into the names of the KeyMove cases, so changing it renames them.
void PrintTo(const MoveCase& c, std::ostream* os) {
    for (Key k : c.held) *os << key_name(k) << " ";
}

class KeyMove : public Mapper, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(KeyMove, HeldKeysGiveTheMoveStick) {
    // All keys go down before the check, so the stick must reflect the whole set; after all are
    // released it must be back at zero.
    for (Key k : GetParam().held) mapper.handle(key_event(k, true));
    EXPECT_TRUE(stick_is("move", GetParam().expected));
    for (Key k : GetParam().held) mapper.handle(key_event(k, false));
    EXPECT_TRUE(stick_is("move", Vec2(0)));
}

// One over the square root of two: a diagonal then has length 1, as a single direction has, and
// moving diagonally is no faster.
const float d = 0.70710678f;
// Opposite keys cancel, and two keys for one direction count once. W, Up and Right give an even
// diagonal; counting up twice would give (1, 2), which is (0.45, 0.89) at length 1.
INSTANTIATE_TEST_SUITE_P(
    Defaults, KeyMove,
    ::testing::Values(MoveCase{{Key::w}, {0, 1}}, MoveCase{{Key::s}, {0, -1}}, MoveCase{{Key::a}, {-1, 0}},
                      MoveCase{{Key::d}, {1, 0}}, MoveCase{{Key::up}, {0, 1}}, MoveCase{{Key::left}, {-1, 0}},
                      MoveCase{{Key::w, Key::d}, {d, d}}, MoveCase{{Key::down, Key::a}, {-d, -d}},
                      MoveCase{{Key::w, Key::s}, {0, 0}}, MoveCase{{Key::w, Key::up}, {0, 1}},
                      MoveCase{{Key::w, Key::up, Key::right}, {d, d}}),
    [](const auto& info) { return hc_test::case_name(testing::PrintToString(info.param), info.index); });

TEST_F(Mapper, MovingKeysLeaveTheOthersHeld) {
    mapper.handle(key_event(Key::w, true));
    mapper.handle(key_event(Key::d, true));
    // With W gone the stick must go from the diagonal to a full (1, 0), not keep the shortened x
    // of 0.71.
    mapper.handle(key_event(Key::w, false));
    EXPECT_TRUE(stick_is("move", Vec2(1, 0)));
}

TEST_F(Mapper, TwoKeysForOneButtonHoldItTogether) {
    mapper.handle(key_event(Key::escape, true));
    mapper.handle(key_event(Key::p, true));
    // Escape lets go while P still holds the button, so the first release must not end the pause
    // press.
    mapper.handle(key_event(Key::escape, false));
    EXPECT_TRUE(world.input().button("pause"));
    mapper.handle(key_event(Key::p, false));
    EXPECT_FALSE(world.input().button("pause"));
}

TEST_F(Mapper, KeyAndPadHoldOneButtonTogether) {
    mapper.handle(key_event(Key::space, true));
    mapper.handle(pad_event(GamepadButton::a, true));
    // Holders are kept across devices: the key's release leaves the pad's hold in place.
    mapper.handle(key_event(Key::space, false));
    EXPECT_TRUE(world.input().button("jump"));
    mapper.handle(pad_event(GamepadButton::a, false));
    EXPECT_FALSE(world.input().button("jump"));
}

TEST_F(Mapper, KeyRepeatMakesNoNewPress) {
    mapper.handle(key_event(Key::space, true));
    // begin_frame() makes the press visible as an edge for one frame. The next call ends the edge,
    // and a repeat counted as a press would show as a new one there.
    world.input().begin_frame();
    EXPECT_TRUE(world.input().button_down("jump"));
    mapper.handle(key_event(Key::space, true, true));
    world.input().begin_frame();
    EXPECT_FALSE(world.input().button_down("jump"));
    // A repeat arriving after the release (a missed key-up) does not press it again either.
    mapper.handle(key_event(Key::space, false));
    mapper.handle(key_event(Key::space, true, true));
    EXPECT_FALSE(world.input().button("jump"));
}

TEST_F(Mapper, MouseButtonsWriteTheLegacyIndices) {
    // The reference follows the live state, so it is taken once. Left, right and middle are
    // indices 0, 1 and 2, and the left button also holds "shoot".
    const InputState& in = world.input();
    mapper.handle(mouse_event(MouseButton::left, true));
    EXPECT_TRUE(in.mouse_button(0));
    EXPECT_TRUE(in.button("shoot"));
    mapper.handle(mouse_event(MouseButton::right, true));
    EXPECT_TRUE(in.mouse_button(1));
    mapper.handle(mouse_event(MouseButton::middle, true));
    EXPECT_TRUE(in.mouse_button(2));
    mapper.handle(mouse_event(MouseButton::left, false));
    EXPECT_FALSE(in.mouse_button(0));
    EXPECT_FALSE(in.button("shoot"));
    EXPECT_TRUE(in.mouse_button(1));
    mapper.handle(mouse_event(MouseButton::right, false));
    mapper.handle(mouse_event(MouseButton::middle, false));
    EXPECT_FALSE(in.mouse_button(1));
    EXPECT_FALSE(in.mouse_button(2));
}

TEST_F(Mapper, ClickOnAControlIsALegacyMouseButtonButNoShot) {
    // The second argument marks an event that an on-screen control took. It still sets mouse
    // button 0 but must not fire.
    mapper.handle(mouse_event(MouseButton::left, true), true);
    EXPECT_TRUE(world.input().mouse_button(0));
    EXPECT_FALSE(world.input().button("shoot"));
    mapper.handle(mouse_event(MouseButton::left, false), true);
    EXPECT_FALSE(world.input().mouse_button(0));

    // A shot started in the world ends even when the button comes up over a control.
    mapper.handle(mouse_event(MouseButton::left, true));
    mapper.handle(mouse_event(MouseButton::left, false), true);
    EXPECT_FALSE(world.input().button("shoot"));
}

TEST_F(Mapper, FingersHoldMouseZeroUntilTheLastLifts) {
    mapper.handle(touch_event(7, true));
    world.input().begin_frame();
    EXPECT_TRUE(world.input().mouse_button_down(0));
    // The second finger lands before the first lifts, so button 0 is held without a break and the
    // next frame sees no new press edge.
    mapper.handle(touch_event(9, true));
    mapper.handle(touch_event(7, false));
    world.input().begin_frame();
    EXPECT_TRUE(world.input().mouse_button(0));
    EXPECT_FALSE(world.input().mouse_button_down(0));
    // The mouse and a finger are separate holders.
    mapper.handle(mouse_event(MouseButton::left, true));
    // The last finger is up, yet the mouse pressed above keeps button 0 down until its own
    // release.
    mapper.handle(touch_event(9, false));
    EXPECT_TRUE(world.input().mouse_button(0));
    mapper.handle(mouse_event(MouseButton::left, false));
    world.input().begin_frame();
    EXPECT_FALSE(world.input().mouse_button(0));
    EXPECT_TRUE(world.input().mouse_button_up(0));
}

TEST_F(Mapper, MouseLooksOnlyWhileTheRightButtonIsHeldByDefault) {
    // No button is held, so this motion is dropped. Were it kept, the sum checked further down
    // would be twice as large.
    mapper.handle(motion(4, -3));
    mapper.end_events();
    EXPECT_TRUE(stick_is("look", Vec2(0)));

    mapper.handle(mouse_event(MouseButton::right, true));
    mapper.handle(motion(2, -1));
    // The frame's motions add up to (4, -3). A tenth of that with y flipped gives (0.4, 0.3).
    mapper.handle(motion(2, -2));
    mapper.end_events();
    EXPECT_TRUE(stick_is("look", Vec2(0.4f, 0.3f)));
    mapper.end_events();
    EXPECT_TRUE(stick_is("look", Vec2(0))) << "a frame without motion looks nowhere";

    // A tenth of 100 is 10, which is limited to the stick's full length of 1.
    mapper.handle(motion(100, 0));
    mapper.end_events();
    EXPECT_TRUE(stick_is("look", Vec2(1, 0)));
    // The right button is still held from above, so the control flag alone keeps this motion from
    // looking.
    mapper.handle(motion(5, 5), true);
    mapper.end_events();
    EXPECT_TRUE(stick_is("look", Vec2(0))) << "motion routed to a control does not look";
}

TEST(MapperOptions, MouseLookAlwaysAndOff) {
    register_controls_components();
    World world;
    InputMap always = InputMap::defaults();
    always.mouse_look = MouseLook::always;
    InputMapper a(world, always);
    // No button is pressed, and the look stick still follows: (-3, 4) becomes (-0.3, -0.4).
    a.handle(motion(-3, 4));
    a.end_events();
    EXPECT_NEAR(world.input().stick("look").x, -0.3f, 1e-6f);
    EXPECT_NEAR(world.input().stick("look").y, -0.4f, 1e-6f);
    a.end_events();

    // A second world keeps the first mapper's input out of this check. Here the right button is
    // held, which would look under the default setting.
    World other;
    InputMap off = InputMap::defaults();
    off.mouse_look = MouseLook::off;
    InputMapper o(other, off);
    o.handle(mouse_event(MouseButton::right, true));
    o.handle(motion(-3, 4));
    o.end_events();
    EXPECT_EQ(other.input().stick("look"), Vec2(0));
}

TEST_F(Mapper, PadSticksHaveARadialDeadZoneAndUpIsPositive) {
    mapper.handle(axis_event(GamepadAxis::left_x, 0.15f));
    EXPECT_TRUE(stick_is("move", Vec2(0)));
    // Axes arrive one at a time, so the mapper joins the new y with the last x. The dead zone goes
    // by their joint length, the root of 0.15² + 0.1², about 0.18.
    mapper.handle(axis_event(GamepadAxis::left_y, -0.1f));
    EXPECT_TRUE(stick_is("move", Vec2(0))) << "length 0.18 is still inside 0.2";
    mapper.handle(axis_event(GamepadAxis::left_x, 0.5f));
    mapper.handle(axis_event(GamepadAxis::left_y, -0.5f));
    // What lies beyond the dead zone is stretched back to 0..1, so there is no jump at its edge:
    // (0.707 - 0.2) / 0.8 = 0.634, or 0.448 on each axis. Pad y grows downwards, hence the
    // positive y expected from -0.5.
    const float len = (0.70710678f - 0.2f) / 0.8f;
    EXPECT_TRUE(stick_is("move", Vec2(0.70710678f, 0.70710678f) * len));
    // Full deflection still reaches 1, since (1 - 0.2) / 0.8 = 1.
    mapper.handle(axis_event(GamepadAxis::right_x, -1));
    EXPECT_TRUE(stick_is("look", Vec2(-1, 0)));
    mapper.handle(axis_event(GamepadAxis::left_x, 0));
    mapper.handle(axis_event(GamepadAxis::left_y, 1));
    EXPECT_TRUE(stick_is("move", Vec2(0, -1)));
}

TEST_F(Mapper, TriggersPressPastOneThresholdAndReleaseBelowAnother) {
    struct Step {
        float value;
        bool down;
    };
    // The order matters, as the result depends on the state before. After the press at 0.5 the
    // button holds through 0.35 and 0.3 and lets go at 0.29; then 0.45 is not enough to press
    // again. The gap keeps a trembling trigger from firing repeatedly.
    for (Step s : {Step{0.4f, false}, Step{0.5f, true}, Step{0.35f, true}, Step{0.3f, true},
                   Step{0.29f, false}, Step{0.45f, false}, Step{1.0f, true}, Step{0.0f, false}}) {
        mapper.handle(axis_event(GamepadAxis::right_trigger, s.value));
        EXPECT_EQ(world.input().button("shoot"), s.down) << "trigger at " << s.value;
    }
    // The loop ended with the right trigger at 0, so "stomp" must be the one button down.
    mapper.handle(axis_event(GamepadAxis::left_trigger, 0.9f));
    EXPECT_EQ(down(), std::vector<std::string>{"stomp"});
}

TEST_F(Mapper, RemovedPadLetsGoOfWhatItHeld) {
    // Both pads hold "jump", but pad 1 alone holds the stick and the trigger. Removing it must
    // clear those two without any release event and leave the jump to pad 2.
    mapper.handle(pad_event(GamepadButton::a, true, 1));
    mapper.handle(pad_event(GamepadButton::a, true, 2));
    mapper.handle(axis_event(GamepadAxis::left_x, 1, 1));
    mapper.handle(axis_event(GamepadAxis::right_trigger, 1, 1));
    mapper.handle(pad_removed(1));
    EXPECT_TRUE(world.input().button("jump")) << "the second pad still holds it";
    EXPECT_FALSE(world.input().button("shoot"));
    EXPECT_TRUE(stick_is("move", Vec2(0)));
    mapper.handle(pad_removed(2));
    EXPECT_FALSE(world.input().button("jump"));
}

TEST_F(Mapper, ReleaseAllLetsGoOfEveryDevice) {
    mapper.handle(key_event(Key::w, true));
    mapper.handle(key_event(Key::space, true));
    mapper.handle(mouse_event(MouseButton::left, true));
    // Mouse and finger both hold mouse button 0, so release_all() has to drop both holders for it
    // to come up.
    mapper.handle(touch_event(3, true));
    mapper.handle(pad_event(GamepadButton::y, true));
    mapper.release_all();
    EXPECT_TRUE(down().empty());
    EXPECT_FALSE(world.input().mouse_button(0));
    EXPECT_TRUE(stick_is("move", Vec2(0)));
    // Keys held before are up now: pressing W again moves again.
    mapper.handle(key_event(Key::w, true));
    EXPECT_TRUE(stick_is("move", Vec2(0, 1)));
}

}  // namespace
