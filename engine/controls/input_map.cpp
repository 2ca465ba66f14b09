/*
 * Builds the default table from device inputs to named inputs and numbers the mouse buttons.
 * Several rows may name the same input, as Space and the gamepad's A both give "jump"; InputMapper
 * gives every row its own source, except that key rows for the same stick share one.
 */
#include "engine/controls/input_map.hpp"

namespace engine {

InputMap InputMap::defaults() {
    InputMap m;
    // Positive y is up, so W and S held together cancel out.
    m.key_sticks = {
        {Key::w, "move", {0, 1}},     {Key::up, "move", {0, 1}},    {Key::s, "move", {0, -1}},
        {Key::down, "move", {0, -1}}, {Key::a, "move", {-1, 0}},    {Key::left, "move", {-1, 0}},
        {Key::d, "move", {1, 0}},     {Key::right, "move", {1, 0}},
    };
    m.key_buttons = {
        {Key::space, "jump"},
        {Key::j, "punch"},
        {Key::k, "shoot"},
        {Key::g, "glide"},
        {Key::f, "stomp"},
        {Key::r, "rage"},
        {Key::t, "throw"},
        {Key::e, "A"},
        {Key::escape, "pause"},
        {Key::p, "pause"},
        {Key::android_back, "pause"},
    };
    m.mouse_buttons = {{MouseButton::left, "shoot"}};
    m.pad_sticks = {
        {GamepadAxis::left_x, GamepadAxis::left_y, "move"},
        {GamepadAxis::right_x, GamepadAxis::right_y, "look"},
    };
    m.pad_buttons = {
        {GamepadButton::a, "jump"},
        {GamepadButton::x, "punch"},
        {GamepadButton::b, "glide"},
        {GamepadButton::y, "rage"},
        {GamepadButton::right_shoulder, "throw"},
        {GamepadButton::left_shoulder, "A"},
        {GamepadButton::start, "pause"},
    };
    m.pad_triggers = {{GamepadAxis::right_trigger, "shoot"}, {GamepadAxis::left_trigger, "stomp"}};
    return m;
}

int legacy_mouse_index(MouseButton button) {
    switch (button) {
        case MouseButton::left:
            return 0;
        case MouseButton::right:
            return 1;
        case MouseButton::middle:
            return 2;
        case MouseButton::x1:
            return 3;
        case MouseButton::x2:
            return 4;
    }
    // Reached only by a value that matches no case; it then counts as the left button.
    return 0;
}

}  // namespace engine
