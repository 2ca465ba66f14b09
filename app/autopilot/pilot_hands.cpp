#include "app/autopilot/pilot_hands.hpp"

#include "engine/core/world.hpp"
#include "engine/render/ui_layer.hpp"
#include "engine/window/input_feed.hpp"

namespace app {

namespace {
// A pointer id of its own, apart from the mouse and the touch fingers of the window.
constexpr int pilot_pointer = 77;
}  // namespace

// Every push, hold and tap goes through the world's input feed, the way a device's input does, so
// a recording of the autopilot's game replays without it.
PilotHands::PilotHands(engine::World& world) : world_(world) {}

PilotHands::~PilotHands() {
    if (engine::InputFeed* feed = engine::InputFeed::of(world_)) feed->release();
}

engine::InputFeed& PilotHands::feed(engine::UiLayer* ui) {
    if (!own_feed_)
        if (engine::InputFeed* world_feed = engine::InputFeed::of(world_)) return *world_feed;
    if (!own_feed_) own_feed_ = std::make_unique<engine::InputFeed>(world_, ui);
    if (ui) own_feed_->set_ui(ui);
    return *own_feed_;
}

void PilotHands::begin_frame(engine::UiLayer& ui) {
    engine::InputFeed& f = feed(&ui);
    if (finger_) {
        f.pointer_up(pilot_pointer, *finger_);
        finger_.reset();
    }
    for (int i = 0; i < pushed_count_; ++i) f.button(pushed_[i], false);
    pushed_count_ = 0;
}

void PilotHands::steer(engine::Vec2 stick) {
    feed().stick("move", stick);
}

void PilotHands::look(engine::Vec2 stick) {
    feed().stick("look", stick);
}

void PilotHands::push(std::string_view button) {
    if (pushed_count_ == 4) return;
    pushed_[pushed_count_++] = std::string(button);
    feed().button(button, true);
}

void PilotHands::hold(std::string_view button, bool down) {
    feed().button(button, down);
}

void PilotHands::release_all() {
    feed().release();
    pushed_count_ = 0;
}

bool PilotHands::tap(engine::UiLayer& ui, const engine::GameObject& control) {
    engine::InputFeed& f = feed(&ui);
    if (finger_) return false;
    const std::optional<engine::Vec2> at = ui.tap_point(control);
    if (!at) return false;
    f.pointer_down(pilot_pointer, *at);
    finger_ = at;
    return true;
}

}  // namespace app
