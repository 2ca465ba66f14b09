/*
 * Keeps the state of named buttons and sticks between device writes and game reads. set_button
 * changes the held state at once but only queues its edges; begin_frame publishes the queued edges
 * for one frame and clears the queue. A name that was never written reads as released or centred.
 */
#include "engine/core/input.hpp"

namespace engine {

void InputState::set_button(std::string_view name, bool down) {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) it = buttons_.emplace(std::string(name), ButtonState{}).first;
    ButtonState& b = it->second;
    // Compared with the old state before it is overwritten, so a repeated down queues no second
    // press. A quick down and up between two frames leaves both edges queued.
    if (down && !b.down) b.pending_press = true;
    if (!down && b.down) b.pending_release = true;
    b.down = down;
}

bool InputState::button(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.down;
}

bool InputState::button_down(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.pressed_this_frame;
}

bool InputState::button_up(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.released_this_frame;
}

void InputState::set_stick(std::string_view name, Vec2 value) {
    value = glm::clamp(value, Vec2(-1.0f), Vec2(1.0f));
    auto it = sticks_.find(name);
    if (it == sticks_.end())
        sticks_.emplace(std::string(name), value);
    else
        it->second = value;
}

Vec2 InputState::stick(std::string_view name) const {
    auto it = sticks_.find(name);
    return it == sticks_.end() ? Vec2(0.0f) : it->second;
}

void InputState::begin_frame() {
    for (auto& [name, b] : buttons_) {
        b.pressed_this_frame = b.pending_press;
        b.released_this_frame = b.pending_release;
        b.pending_press = false;
        b.pending_release = false;
    }
}

}  // namespace engine
