/*
 * Translates window events into named buttons and sticks, writing each through an input source of
 * its own so that devices sharing a name do not overwrite one another. handle() applies buttons,
 * keys and gamepad axes at once but only adds up mouse motion, which end_events() turns into a
 * look stick and clears; it therefore belongs after each frame's events. The source vectors run
 * parallel to the binding vectors in the map, so index i must mean the same binding in both.
 * release_all() lets go of everything held.
 */
#include "engine/controls/input_mapper.hpp"

#include <algorithm>

#include "engine/controls/controls_system.hpp"
#include "engine/controls/stick_math.hpp"

namespace engine {

namespace {

std::string legacy_mouse_name(int index) {
    return "mouse" + std::to_string(index);
}

}  // namespace

InputMapper::InputMapper(World& world, InputMap map)
    : sources_(ControlsSystem::of(world).sources()), map_(std::move(map)) {
    key_button_sources_ = new_sources(map_.key_buttons.size());
    // Collects each stick name once, because keys bound to one stick are summed and written
    // through a single source.
    for (const KeyStickBinding& b : map_.key_sticks)
        if (std::find(key_stick_names_.begin(), key_stick_names_.end(), b.stick) == key_stick_names_.end())
            key_stick_names_.push_back(b.stick);
    key_stick_sources_ = new_sources(key_stick_names_.size());
    mouse_button_sources_ = new_sources(map_.mouse_buttons.size());
    for (InputSourceId& s : legacy_mouse_sources_) s = sources_.new_source();
    mouse_look_source_ = sources_.new_source();
    touch_source_ = sources_.new_source();
    fingers_.reserve(10);
}

std::vector<InputSourceId> InputMapper::new_sources(std::size_t n) {
    std::vector<InputSourceId> ids(n);
    for (InputSourceId& id : ids) id = sources_.new_source();
    return ids;
}

void InputMapper::handle(const InputEvent& e, bool on_control) {
    switch (e.type) {
        case EventType::key_down:
            // Auto-repeat sends further downs for a held key; only the first one counts.
            if (!e.repeat) key(e.key, true);
            break;
        case EventType::key_up:
            key(e.key, false);
            break;
        case EventType::mouse_down:
            mouse_button(e.mouse_button, true, on_control);
            break;
        case EventType::mouse_up:
            mouse_button(e.mouse_button, false, on_control);
            break;
        case EventType::mouse_move:
            if (on_control || map_.mouse_look == MouseLook::off) break;
            // The default mode gathers motion only while the right button is held, leaving the
            // pointer free otherwise.
            if (map_.mouse_look == MouseLook::while_right_button && !right_button_down_) break;
            mouse_motion_ += Vec2(e.dx, e.dy);
            break;
        case EventType::touch_down:
            touch(e.finger, true);
            break;
        case EventType::touch_up:
            touch(e.finger, false);
            break;
        case EventType::gamepad_added:
            pad(e.gamepad);
            break;
        case EventType::gamepad_removed:
            pad_removed(e.gamepad);
            break;
        case EventType::gamepad_down:
            pad_button(e.gamepad, e.gamepad_button, true);
            break;
        case EventType::gamepad_up:
            pad_button(e.gamepad, e.gamepad_button, false);
            break;
        case EventType::gamepad_axis:
            pad_axis(e.gamepad, e.gamepad_axis, e.value);
            break;
        default:
            break;
    }
}

void InputMapper::end_events() {
    // Screen y grows downward, so it is negated to make moving the mouse up look up. At 0.1 per
    // pixel, 5 pixels right give 0.5, and 30 pixels give 3, which is cut to length 1.
    const Vec2 look =
        clamp_to_unit_circle(Vec2(mouse_motion_.x, -mouse_motion_.y) * map_.mouse_look_per_pixel);
    // Starting again from zero lets the stick return to centre in a frame without motion.
    mouse_motion_ = Vec2(0.0f);
    sources_.set_stick(map_.mouse_look_stick, mouse_look_source_, look);
}

void InputMapper::release_all() {
    // A key still held physically stays released until it is pressed anew, since its repeats are
    // ignored.
    keys_down_.reset();
    for (InputSourceId s : key_button_sources_) sources_.release(s);
    for (InputSourceId s : key_stick_sources_) sources_.release(s);
    for (InputSourceId s : mouse_button_sources_) sources_.release(s);
    for (InputSourceId s : legacy_mouse_sources_) sources_.release(s);
    sources_.release(mouse_look_source_);
    sources_.release(touch_source_);
    right_button_down_ = false;
    mouse_motion_ = Vec2(0.0f);
    fingers_.clear();
    while (!pads_.empty()) pad_removed(pads_.back().id);
}

void InputMapper::key(Key key, bool down) {
    const auto index = static_cast<std::size_t>(key);
    // The index check protects the bit set below from key values beyond its size.
    if (key == Key::unknown || index >= keys_down_.size()) return;
    keys_down_[index] = down;
    for (std::size_t i = 0; i < map_.key_buttons.size(); ++i)
        if (map_.key_buttons[i].key == key)
            sources_.set_button(map_.key_buttons[i].button, key_button_sources_[i], down);

    // Keys bound to no stick skip the recomputation below.
    bool moves_a_stick = false;
    for (const KeyStickBinding& b : map_.key_sticks) moves_a_stick |= b.key == key;
    if (!moves_a_stick) return;
    for (std::size_t s = 0; s < key_stick_names_.size(); ++s) {
        // Summed afresh from all held keys rather than adjusted by the one that changed. If Up is
        // still down when W is released, the stick stays at (0, 1); A and D together give 0.
        Vec2 sum(0.0f);
        for (const KeyStickBinding& b : map_.key_sticks)
            if (b.stick == key_stick_names_[s] && keys_down_[static_cast<std::size_t>(b.key)])
                sum += b.direction;
        // W and Up together still mean full up, not twice that; diagonals are not faster.
        sum = clamp_to_unit_circle(glm::clamp(sum, Vec2(-1.0f), Vec2(1.0f)));
        sources_.set_stick(key_stick_names_[s], key_stick_sources_[s], sum);
    }
}

void InputMapper::mouse_button(MouseButton button, bool down, bool on_control) {
    // The legacy name follows every press, including one on a control; only the mapped buttons
    // below respect on_control.
    const int legacy = legacy_mouse_index(button);
    sources_.set_button(legacy_mouse_name(legacy), legacy_mouse_sources_[static_cast<std::size_t>(legacy)],
                        down);
    if (button == MouseButton::right) right_button_down_ = down;
    // A press that landed on a control makes no game input; a release always lets go.
    if (down && on_control) return;
    for (std::size_t i = 0; i < map_.mouse_buttons.size(); ++i)
        if (map_.mouse_buttons[i].mouse == button)
            sources_.set_button(map_.mouse_buttons[i].button, mouse_button_sources_[i], down);
}

void InputMapper::touch(int64_t finger, bool down) {
    const auto it = std::find(fingers_.begin(), fingers_.end(), finger);
    // A finger is listed once even if its down arrives twice, so one up is enough to remove it.
    if (down && it == fingers_.end()) fingers_.push_back(finger);
    if (!down && it != fingers_.end()) fingers_.erase(it);
    // With two fingers down, lifting one keeps "mouse0" held; it goes up with the last.
    sources_.set_button("mouse0", touch_source_, !fingers_.empty());
}

// Creates the pad's state on first use, so a button or axis event works even if no added event
// came before it. The reference should not be kept across a change to pads_.
InputMapper::Pad& InputMapper::pad(int id) {
    for (Pad& p : pads_)
        if (p.id == id) return p;
    Pad& p = pads_.emplace_back();
    p.id = id;
    p.buttons = new_sources(map_.pad_buttons.size());
    p.sticks = new_sources(map_.pad_sticks.size());
    p.triggers = new_sources(map_.pad_triggers.size());
    p.trigger_down.assign(map_.pad_triggers.size(), false);
    return p;
}

void InputMapper::pad_removed(int id) {
    const auto it = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == id; });
    if (it == pads_.end()) return;
    // Releases what the pad still held; otherwise a button down at the moment of unplugging would
    // stay down.
    for (InputSourceId s : it->buttons) sources_.release(s);
    for (InputSourceId s : it->sticks) sources_.release(s);
    for (InputSourceId s : it->triggers) sources_.release(s);
    pads_.erase(it);
}

void InputMapper::pad_button(int id, GamepadButton button, bool down) {
    Pad& p = pad(id);
    for (std::size_t i = 0; i < map_.pad_buttons.size(); ++i)
        if (map_.pad_buttons[i].pad == button)
            sources_.set_button(map_.pad_buttons[i].button, p.buttons[i], down);
}

void InputMapper::pad_axis(int id, GamepadAxis axis, float value) {
    const auto a = static_cast<std::size_t>(axis);
    // Rejects unknown axes before pad() runs, so such an event neither indexes past the array nor
    // creates a pad.
    if (a >= Pad{}.axes.size() || axis == GamepadAxis::other) return;
    Pad& p = pad(id);
    p.axes[a] = value;
    for (std::size_t i = 0; i < map_.pad_sticks.size(); ++i) {
        const GamepadStickBinding& b = map_.pad_sticks[i];
        if (b.x != axis && b.y != axis) continue;
        // An event carries one axis, so the other comes from the stored values. Both are needed
        // because the dead zone is applied to the stick as a whole.
        const Vec2 raw(p.axes[static_cast<std::size_t>(b.x)], -p.axes[static_cast<std::size_t>(b.y)]);
        sources_.set_stick(b.stick, p.sticks[i], apply_dead_zone(raw, map_.pad_dead_zone));
    }
    for (std::size_t i = 0; i < map_.pad_triggers.size(); ++i) {
        if (map_.pad_triggers[i].axis != axis) continue;
        const bool was = p.trigger_down[i];
        // Two thresholds keep a wavering trigger from flickering. With 0.5 and 0.3, a rise to 0.5
        // presses, a dip to 0.4 stays down and 0.29 releases; rising back to 0.4 does not press
        // again.
        const bool now = was ? value >= map_.trigger_up : value >= map_.trigger_down;
        // Writes the button only when the state flips, not for every small movement of the
        // trigger.
        if (now == was) continue;
        p.trigger_down[i] = now;
        sources_.set_button(map_.pad_triggers[i].button, p.triggers[i], now);
    }
}

}  // namespace engine
