#pragma once
#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/controls/input_map.hpp"
#include "engine/controls/input_sources.hpp"
#include "engine/platform/event.hpp"

namespace engine {

class World;

// Turns the window's device events into the world's named inputs through one InputMap. Every
// binding is a source of its own, so two keys mapped to one name, or a key and an on-screen
// button, hold it together. The window front end feeds it each frame before stepping the world;
// headless runs do not use it.
class InputMapper {
  public:
    explicit InputMapper(World& world, InputMap map = InputMap::defaults());

    // One event. `on_control` marks a mouse event the UI layer routed to an on-screen control: it
    // still writes the legacy mouse buttons, but no game input (a click on the jump button is not
    // a shot) and no mouse look.
    void handle(const InputEvent& event, bool on_control = false);
    // After the frame's events: publishes the mouse look they carried (0 when the mouse was still).
    void end_events();
    // Lets go of everything held, as when the window loses the keyboard.
    void release_all();

    const InputMap& map() const { return map_; }

  private:
    struct Pad {
        int id = 0;
        std::vector<InputSourceId> buttons;   // one per pad button binding
        std::vector<InputSourceId> sticks;    // one per pad stick binding
        std::vector<InputSourceId> triggers;  // one per trigger binding
        std::vector<bool> trigger_down;
        std::array<float, 7> axes{};
    };

    void key(Key key, bool down);
    void mouse_button(MouseButton button, bool down, bool on_control);
    void touch(int64_t finger, bool down);
    Pad& pad(int id);
    void pad_removed(int id);
    void pad_button(int id, GamepadButton button, bool down);
    void pad_axis(int id, GamepadAxis axis, float value);
    std::vector<InputSourceId> new_sources(std::size_t n);

    InputSources& sources_;
    InputMap map_;

    std::bitset<static_cast<std::size_t>(Key::count)> keys_down_;
    std::vector<InputSourceId> key_button_sources_;
    // One source per distinct stick name of the key stick bindings.
    std::vector<std::string> key_stick_names_;
    std::vector<InputSourceId> key_stick_sources_;

    std::vector<InputSourceId> mouse_button_sources_;
    std::array<InputSourceId, 5> legacy_mouse_sources_{};
    bool right_button_down_ = false;
    Vec2 mouse_motion_{0.0f};
    InputSourceId mouse_look_source_ = 0;

    std::vector<int64_t> fingers_;
    InputSourceId touch_source_ = 0;

    std::vector<Pad> pads_;
};

}  // namespace engine
