#pragma once
#include <cstdint>

#include "engine/platform/key.hpp"

namespace engine {

enum class MouseButton : uint8_t { left, middle, right, x1, x2 };

enum class GamepadButton : uint8_t {
    a,
    b,
    x,
    y,
    back,
    guide,
    start,
    left_stick,
    right_stick,
    left_shoulder,
    right_shoulder,
    dpad_up,
    dpad_down,
    dpad_left,
    dpad_right,
    other
};

enum class GamepadAxis : uint8_t { left_x, left_y, right_x, right_y, left_trigger, right_trigger, other };

enum class EventType : uint8_t {
    quit,
    key_down,
    key_up,
    mouse_move,
    mouse_down,
    mouse_up,
    mouse_wheel,
    touch_down,
    touch_move,
    touch_up,
    gamepad_added,
    gamepad_removed,
    gamepad_down,
    gamepad_up,
    gamepad_axis,
    window_resized,
    focus_lost,  // the window stopped receiving the keyboard: held keys will not report their release
};

// One input or window event. Positions are in window pixels with the origin at the top left.
// Only the fields that belong to the event's type are meaningful.
struct InputEvent {
    EventType type = EventType::quit;
    Key key = Key::unknown;
    bool repeat = false;  // key_down produced by key auto-repeat
    MouseButton mouse_button = MouseButton::left;
    float x = 0, y = 0;    // pointer or touch position; the new size for window_resized
    float dx = 0, dy = 0;  // motion, or wheel steps (positive dy scrolls away from the user)
    int64_t finger = 0;    // touch point id, stable while the finger is down
    int gamepad = 0;       // gamepad instance id
    GamepadButton gamepad_button = GamepadButton::a;
    GamepadAxis gamepad_axis = GamepadAxis::left_x;
    float value = 0;  // axis value: sticks -1..1, triggers 0..1
};

}  // namespace engine
