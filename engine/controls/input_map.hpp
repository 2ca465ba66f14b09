#pragma once
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/platform/event.hpp"

namespace engine {

struct KeyButtonBinding {
    Key key;
    std::string button;
};

// Held keys add their directions into a stick ("w" gives (0, 1) on "move").
struct KeyStickBinding {
    Key key;
    std::string stick;
    Vec2 direction;
};

struct MouseButtonBinding {
    MouseButton mouse;
    std::string button;
};

struct GamepadButtonBinding {
    GamepadButton pad;
    std::string button;
};

// Two axes as one stick; the y axis is turned so that pushing up reads positive.
struct GamepadStickBinding {
    GamepadAxis x;
    GamepadAxis y;
    std::string stick;
};

// A trigger pressed past a threshold acts as a button.
struct GamepadTriggerBinding {
    GamepadAxis axis;
    std::string button;
};

enum class MouseLook { always, while_right_button, off };

// Which device input writes which named input. Mouse buttons also always write the legacy
// "mouse0" (left), "mouse1" (right), "mouse2" (middle), and a finger on the screen holds "mouse0",
// as touches do on a phone.
struct InputMap {
    std::vector<KeyButtonBinding> key_buttons;
    std::vector<KeyStickBinding> key_sticks;
    std::vector<MouseButtonBinding> mouse_buttons;
    std::vector<GamepadButtonBinding> pad_buttons;
    std::vector<GamepadStickBinding> pad_sticks;
    std::vector<GamepadTriggerBinding> pad_triggers;

    // Mouse motion as a look stick: pixels of motion in one frame times mouse_look_per_pixel.
    // By default only while the right button is held, so the pointer can reach on-screen controls.
    std::string mouse_look_stick = "look";
    MouseLook mouse_look = MouseLook::while_right_button;
    float mouse_look_per_pixel = 0.1f;

    float pad_dead_zone = 0.2f;
    float trigger_down = 0.5f;  // goes down at or above this
    float trigger_up = 0.3f;    // and up again below this

    // The game's controls: WASD or arrows move, mouse look, Space jump, J punch, K or the left mouse
    // button shoot, G glide, F stomp, R rage, T throw, E the legacy "A" (pick up), Escape or P pause;
    // on a gamepad the left stick moves, the right stick looks, A jump, X punch, right trigger
    // shoot, B glide, left trigger stomp, Y rage, right shoulder throw, left shoulder "A", Start pause.
    static InputMap defaults();
};

// The legacy mouse button index of a mouse button: left 0, right 1, middle 2, then the side buttons.
int legacy_mouse_index(MouseButton button);

}  // namespace engine
