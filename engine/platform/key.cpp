/*
 * Converts between Key values and their text names through one table indexed by the enum's value.
 * Key to name is a direct lookup and name to key a linear search, so both directions agree by
 * construction.
 */
#include "engine/platform/key.hpp"

#include <array>

namespace engine {
namespace {

// Entries must stand in the exact order of Key, since position is the only link. Too many names
// fail to compile, but a missing one shifts those after it and leaves an empty name at the end.
constexpr std::array<std::string_view, static_cast<size_t>(Key::count)> names = {
    "unknown",
    "a",
    "b",
    "c",
    "d",
    "e",
    "f",
    "g",
    "h",
    "i",
    "j",
    "k",
    "l",
    "m",
    "n",
    "o",
    "p",
    "q",
    "r",
    "s",
    "t",
    "u",
    "v",
    "w",
    "x",
    "y",
    "z",
    "0",
    "1",
    "2",
    "3",
    "4",
    "5",
    "6",
    "7",
    "8",
    "9",
    "f1",
    "f2",
    "f3",
    "f4",
    "f5",
    "f6",
    "f7",
    "f8",
    "f9",
    "f10",
    "f11",
    "f12",
    "escape",
    "enter",
    "tab",
    "backspace",
    "space",
    "insert",
    "delete",
    "home",
    "end",
    "page_up",
    "page_down",
    "left",
    "right",
    "up",
    "down",
    "left_shift",
    "right_shift",
    "left_ctrl",
    "right_ctrl",
    "left_alt",
    "right_alt",
    "minus",
    "equals",
    "left_bracket",
    "right_bracket",
    "backslash",
    "semicolon",
    "apostrophe",
    "grave",
    "comma",
    "period",
    "slash",
    "keypad0",
    "keypad1",
    "keypad2",
    "keypad3",
    "keypad4",
    "keypad5",
    "keypad6",
    "keypad7",
    "keypad8",
    "keypad9",
    "keypad_enter",
    "keypad_plus",
    "keypad_minus",
    "keypad_multiply",
    "keypad_divide",
    "keypad_period",
    "android_back",
};

}  // namespace

// Values past the table, Key::count included, give "unknown".
std::string_view key_name(Key key) {
    const auto i = static_cast<size_t>(key);
    return i < names.size() ? names[i] : names[0];
}

Key key_from_name(std::string_view name) {
    // Starts at 1 because entry 0 is "unknown", which the fallback returns anyway. The match is
    // exact and case-sensitive.
    for (size_t i = 1; i < names.size(); ++i)
        if (names[i] == name) return static_cast<Key>(i);
    return Key::unknown;
}

}  // namespace engine
