#pragma once
// Translation of the windowing library's codes into ours. The arguments are the library's raw
// integer codes so this header stays free of its types.
#include <cstdint>

#include "engine/platform/event.hpp"

namespace engine {

Key key_from_sdl_keycode(int32_t keycode);
MouseButton mouse_button_from_sdl(int button);
GamepadButton gamepad_button_from_sdl(int button);
GamepadAxis gamepad_axis_from_sdl(int axis);
// Stick axes map to -1..1, triggers to 0..1.
float gamepad_axis_value_from_sdl(int axis, int16_t raw);

}  // namespace engine
