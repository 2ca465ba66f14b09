#pragma once
#include <cstdint>
#include <string_view>

namespace engine {

// Keyboard keys by meaning (the keycode), independent of the windowing library.
enum class Key : uint16_t {
    unknown,
    a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z,
    num0, num1, num2, num3, num4, num5, num6, num7, num8, num9,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
    escape, enter, tab, backspace, space, insert, delete_key, home, end, page_up, page_down,
    left, right, up, down,
    left_shift, right_shift, left_ctrl, right_ctrl, left_alt, right_alt,
    minus, equals, left_bracket, right_bracket, backslash, semicolon, apostrophe, grave, comma,
    period, slash,
    keypad0, keypad1, keypad2, keypad3, keypad4, keypad5, keypad6, keypad7, keypad8, keypad9,
    keypad_enter, keypad_plus, keypad_minus, keypad_multiply, keypad_divide, keypad_period,
    android_back,
    count
};

// Lower-case names used by input maps and the console ("a", "space", "left_shift", "f1").
std::string_view key_name(Key key);
// The key with that name, or Key::unknown.
Key key_from_name(std::string_view name);

}  // namespace engine
