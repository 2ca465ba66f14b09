#pragma once
#include <map>
#include <string>
#include <string_view>

#include "engine/core/math.hpp"

namespace engine {

// The named inputs every device maps onto: buttons ("jump", "punch", "A", ...), two sticks
// ("move", "look") with axes -1..1, and mouse buttons 0..2. The window front end, the on-screen
// controls and the scenario console all write here; game code reads it. A press or release written
// between two begin_frame() calls is the edge seen during the frame that the second call opens.
class InputState {
  public:
    void set_button(std::string_view name, bool down);
    bool button(std::string_view name) const;
    bool button_down(std::string_view name) const;  // went down this frame
    bool button_up(std::string_view name) const;    // went up this frame

    void set_stick(std::string_view name, Vec2 value);
    Vec2 stick(std::string_view name) const;

    void set_mouse_button(int index, bool down) { set_button("mouse" + std::to_string(index), down); }
    bool mouse_button(int index) const { return button("mouse" + std::to_string(index)); }
    bool mouse_button_down(int index) const { return button_down("mouse" + std::to_string(index)); }
    bool mouse_button_up(int index) const { return button_up("mouse" + std::to_string(index)); }

    // Called once per frame at the start of the frame's input phase, after the devices were read.
    void begin_frame();

  private:
    struct ButtonState {
        bool down = false;
        bool pending_press = false;
        bool pending_release = false;
        bool pressed_this_frame = false;
        bool released_this_frame = false;
    };
    std::map<std::string, ButtonState, std::less<>> buttons_;
    std::map<std::string, Vec2, std::less<>> sticks_;
};

}  // namespace engine
