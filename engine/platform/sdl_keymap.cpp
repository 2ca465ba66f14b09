/*
 * Stateless translation from SDL's integer codes to the engine's key, button and axis enums, and
 * from raw axis readings to floats. Runs of consecutive codes are mapped by offset and the rest by
 * switch. Codes with no counterpart fall to a default value instead of failing, so callers need no
 * error path.
 */
#include "engine/platform/sdl_keymap.hpp"

#include <SDL2/SDL.h>

#include <algorithm>

namespace engine {

// The four range tests rely on both sides being consecutive and in the same order: SDL's codes and
// the matching stretch of Key. Inserting a Key value inside one of those stretches would shift the
// results after it. For example SDLK_c is SDLK_a + 2 and gives Key::a + 2, which is Key::c.
Key key_from_sdl_keycode(int32_t code) {
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::a) + (code - SDLK_a));
    // SDL's digit codes are the ASCII characters, so 0 comes first, as num0 does in Key: SDLK_7
    // gives num0 + 7.
    if (code >= SDLK_0 && code <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::num0) + (code - SDLK_0));
    // Stops at F12, the last function key that Key has; SDLK_F5 gives f1 + 4, which is f5. Higher
    // function keys end up as Key::unknown.
    if (code >= SDLK_F1 && code <= SDLK_F12)
        return static_cast<Key>(static_cast<int>(Key::f1) + (code - SDLK_F1));
    // The keypad range starts at 1 because SDL numbers its keypad as 1 to 9 and then 0, while Key
    // puts keypad0 first. Keypad 0 is therefore handled in the switch below.
    if (code >= SDLK_KP_1 && code <= SDLK_KP_9)
        return static_cast<Key>(static_cast<int>(Key::keypad1) + (code - SDLK_KP_1));
    switch (code) {
        case SDLK_ESCAPE:
            return Key::escape;
        case SDLK_RETURN:
            return Key::enter;
        case SDLK_TAB:
            return Key::tab;
        case SDLK_BACKSPACE:
            return Key::backspace;
        case SDLK_SPACE:
            return Key::space;
        case SDLK_INSERT:
            return Key::insert;
        case SDLK_DELETE:
            return Key::delete_key;
        case SDLK_HOME:
            return Key::home;
        case SDLK_END:
            return Key::end;
        case SDLK_PAGEUP:
            return Key::page_up;
        case SDLK_PAGEDOWN:
            return Key::page_down;
        case SDLK_LEFT:
            return Key::left;
        case SDLK_RIGHT:
            return Key::right;
        case SDLK_UP:
            return Key::up;
        case SDLK_DOWN:
            return Key::down;
        case SDLK_LSHIFT:
            return Key::left_shift;
        case SDLK_RSHIFT:
            return Key::right_shift;
        case SDLK_LCTRL:
            return Key::left_ctrl;
        case SDLK_RCTRL:
            return Key::right_ctrl;
        case SDLK_LALT:
            return Key::left_alt;
        case SDLK_RALT:
            return Key::right_alt;
        case SDLK_MINUS:
            return Key::minus;
        case SDLK_EQUALS:
            return Key::equals;
        case SDLK_LEFTBRACKET:
            return Key::left_bracket;
        case SDLK_RIGHTBRACKET:
            return Key::right_bracket;
        case SDLK_BACKSLASH:
            return Key::backslash;
        case SDLK_SEMICOLON:
            return Key::semicolon;
        case SDLK_QUOTE:
            return Key::apostrophe;
        case SDLK_BACKQUOTE:
            return Key::grave;
        case SDLK_COMMA:
            return Key::comma;
        case SDLK_PERIOD:
            return Key::period;
        case SDLK_SLASH:
            return Key::slash;
        case SDLK_KP_0:
            return Key::keypad0;
        case SDLK_KP_ENTER:
            return Key::keypad_enter;
        case SDLK_KP_PLUS:
            return Key::keypad_plus;
        case SDLK_KP_MINUS:
            return Key::keypad_minus;
        case SDLK_KP_MULTIPLY:
            return Key::keypad_multiply;
        case SDLK_KP_DIVIDE:
            return Key::keypad_divide;
        case SDLK_KP_PERIOD:
            return Key::keypad_period;
        // SDL reports Android's back button as an ordinary key press with this code.
        case SDLK_AC_BACK:
            return Key::android_back;
        default:
            return Key::unknown;
    }
}

// MouseButton has no value for an unknown button, so the default covers both SDL's left button and
// any number not listed here.
MouseButton mouse_button_from_sdl(int button) {
    switch (button) {
        case SDL_BUTTON_MIDDLE:
            return MouseButton::middle;
        case SDL_BUTTON_RIGHT:
            return MouseButton::right;
        case SDL_BUTTON_X1:
            return MouseButton::x1;
        case SDL_BUTTON_X2:
            return MouseButton::x2;
        default:
            return MouseButton::left;
    }
}

// Buttons that GamepadButton does not name are reported as other, so a press on them still reaches
// the caller as an event. SDL names the face buttons after the Xbox layout, and the mapping keeps
// those names.
GamepadButton gamepad_button_from_sdl(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return GamepadButton::a;
        case SDL_CONTROLLER_BUTTON_B:
            return GamepadButton::b;
        case SDL_CONTROLLER_BUTTON_X:
            return GamepadButton::x;
        case SDL_CONTROLLER_BUTTON_Y:
            return GamepadButton::y;
        case SDL_CONTROLLER_BUTTON_BACK:
            return GamepadButton::back;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return GamepadButton::guide;
        case SDL_CONTROLLER_BUTTON_START:
            return GamepadButton::start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return GamepadButton::left_stick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return GamepadButton::right_stick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return GamepadButton::left_shoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return GamepadButton::right_shoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return GamepadButton::dpad_up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return GamepadButton::dpad_down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return GamepadButton::dpad_left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return GamepadButton::dpad_right;
        default:
            return GamepadButton::other;
    }
}

// The axis number is also what gamepad_axis_value_from_sdl uses to pick the value range, so pass
// the same raw number to both.
GamepadAxis gamepad_axis_from_sdl(int axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return GamepadAxis::left_x;
        case SDL_CONTROLLER_AXIS_LEFTY:
            return GamepadAxis::left_y;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return GamepadAxis::right_x;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return GamepadAxis::right_y;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return GamepadAxis::left_trigger;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return GamepadAxis::right_trigger;
        default:
            return GamepadAxis::other;
    }
}

// Scales each half of the range separately: -32768 / 32768 is exactly -1, 32767 / 32767 is exactly
// 1, and 0 stays 0. With 32767 for both halves, the negative end would come out slightly below -1.
float gamepad_axis_value_from_sdl(int axis, int16_t raw) {
    // The raw range is -32768..32767; divide by the side's own extent so both ends reach 1.
    const float v = raw < 0 ? raw / 32768.0f : raw / 32767.0f;
    // Triggers rest at 0 and have no negative side, so a negative reading becomes 0: a raw -16384
    // gives 0 for a trigger but -0.5 for a stick.
    if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
        return std::clamp(v, 0.0f, 1.0f);
    return std::clamp(v, -1.0f, 1.0f);
}

}  // namespace engine
