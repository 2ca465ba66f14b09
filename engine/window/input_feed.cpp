/*
 * Turns window events and a program's own input into FeedAction values and applies them one at a
 * time. An action first goes through route, which passes pointers to the UI and named buttons and
 * sticks to the world's input sources, and then through observe, which logs it for the frame and
 * tells the observer. Device events also reach the mapper, together with whether the UI took them.
 * A replay that hands logged actions to apply takes the same path.
 */
#include "engine/window/input_feed.hpp"

#include <algorithm>
#include <cstring>

#include "engine/controls/controls_system.hpp"
#include "engine/core/world.hpp"
#include "engine/render/ui_layer.hpp"
#include "engine/ui/pointer_target.hpp"

namespace engine {

namespace {

// Masking to 30 bits keeps finger ids non-negative, so a finger is never mistaken for the mouse's
// -1. Ids that differ only in higher bits would share a pointer.
int pointer_of(const InputEvent& e) {
    if (e.type == EventType::touch_down || e.type == EventType::touch_move || e.type == EventType::touch_up)
        return int(e.finger & 0x3fffffff);
    return mouse_pointer_id;
}

}  // namespace

void FeedAction::set_name(std::string_view n) {
    // At most 23 characters are copied, which leaves the last of the 24 bytes for the terminator
    // that name_view stops at.
    const std::size_t len = std::min(n.size(), max_name);
    std::memcpy(name, n.data(), len);
    name[len] = '\0';
}

InputFeed::InputFeed(World& world, UiLayer* ui, InputMap map)
    : world_(world),
      ui_(ui),
      mapper_(world, std::move(map)),
      hands_(ControlsSystem::of(world).sources().new_source()) {
    // The first feed of a world becomes its service; a second one alive beside it still works but
    // is not found through of.
    if (!world_.service<InputFeed>()) world_.set_service<InputFeed>(this);
}

InputFeed::~InputFeed() {
    ControlsSystem::of(world_).sources().release(hands_);
    // Only the registered feed clears the service, so destroying a second feed leaves the first
    // one findable.
    if (world_.service<InputFeed>() == this) world_.set_service<InputFeed>(nullptr);
}

InputFeed* InputFeed::of(World& world) {
    return world.service<InputFeed>();
}

// Applies the action; true when a pointer landed on the UI.
bool InputFeed::route(const FeedAction& a) {
    InputSources& sources = ControlsSystem::of(world_).sources();
    switch (a.kind) {
        case FeedAction::Kind::device: {
            const InputEvent& e = a.event;
            const Vec2 at(e.x, e.y);
            bool on_ui = false;
            switch (e.type) {
                case EventType::window_resized:
                    screen_ = Vec2(e.x, e.y);
                    break;
                case EventType::focus_lost:
                    mapper_.release_all();
                    break;
                case EventType::mouse_move:
                case EventType::touch_move:
                    // Without a UI the null check ends the expression and the event counts as off
                    // the UI.
                    on_ui = ui_ && ui_->pointer_move(pointer_of(e), at);
                    break;
                case EventType::mouse_down:
                    // Other mouse buttons skip the UI but still reach the mapper, with on_ui
                    // false.
                    if (e.mouse_button == MouseButton::left)
                        on_ui = ui_ && ui_->pointer_down(mouse_pointer_id, at);
                    break;
                case EventType::touch_down:
                    on_ui = ui_ && ui_->pointer_down(pointer_of(e), at);
                    break;
                case EventType::mouse_up:
                    if (e.mouse_button == MouseButton::left)
                        on_ui = ui_ && ui_->pointer_up(mouse_pointer_id, at);
                    break;
                case EventType::touch_up:
                    on_ui = ui_ && ui_->pointer_up(pointer_of(e), at);
                    break;
                default:
                    break;
            }
            // The UI has to be asked first because the mapper is given its answer.
            mapper_.handle(e, on_ui);
            return on_ui;
        }
        case FeedAction::Kind::end_events:
            mapper_.end_events();
            return false;
        case FeedAction::Kind::pointer_down:
            return ui_ && ui_->pointer_down(a.pointer, a.at);
        case FeedAction::Kind::pointer_move:
            return ui_ && ui_->pointer_move(a.pointer, a.at);
        case FeedAction::Kind::pointer_up:
            return ui_ && ui_->pointer_up(a.pointer, a.at);
        case FeedAction::Kind::button:
            sources.set_button(a.name_view(), hands_, a.down);
            return false;
        case FeedAction::Kind::stick:
            sources.set_stick(a.name_view(), hands_, a.at);
            return false;
        case FeedAction::Kind::release:
            // This lets go of the named inputs only; a finger still down on the UI needs its own
            // pointer_up.
            sources.release(hands_);
            return false;
    }
    return false;
}

void InputFeed::apply(const FeedAction& action) {
    route(action);
    observe(action);
}

void InputFeed::device(const InputEvent& event) {
    FeedAction a;
    a.kind = FeedAction::Kind::device;
    a.event = event;
    apply(a);
}

void InputFeed::end_events() {
    FeedAction a;
    a.kind = FeedAction::Kind::end_events;
    apply(a);
}

namespace {
FeedAction pointer_action(FeedAction::Kind kind, int pointer, Vec2 at) {
    FeedAction a;
    a.kind = kind;
    a.pointer = pointer;
    a.at = at;
    return a;
}
}  // namespace

// Calls route and observe itself because apply discards whether the UI was hit.
bool InputFeed::pointer_down(int pointer, Vec2 at) {
    const FeedAction a = pointer_action(FeedAction::Kind::pointer_down, pointer, at);
    const bool on_ui = route(a);
    observe(a);
    return on_ui;
}

bool InputFeed::pointer_move(int pointer, Vec2 at) {
    const FeedAction a = pointer_action(FeedAction::Kind::pointer_move, pointer, at);
    const bool on_ui = route(a);
    observe(a);
    return on_ui;
}

bool InputFeed::pointer_up(int pointer, Vec2 at) {
    const FeedAction a = pointer_action(FeedAction::Kind::pointer_up, pointer, at);
    const bool on_ui = route(a);
    observe(a);
    return on_ui;
}

void InputFeed::button(std::string_view name, bool down) {
    FeedAction a;
    a.kind = FeedAction::Kind::button;
    // The name is cut before routing, so the input set now and the one a replay sets have the same
    // name.
    a.set_name(name);
    a.down = down;
    apply(a);
}

void InputFeed::stick(std::string_view name, Vec2 value) {
    FeedAction a;
    a.kind = FeedAction::Kind::stick;
    a.set_name(name);
    a.at = value;
    apply(a);
}

void InputFeed::release() {
    FeedAction a;
    a.kind = FeedAction::Kind::release;
    apply(a);
}

}  // namespace engine
