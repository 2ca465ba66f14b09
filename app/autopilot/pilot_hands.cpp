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

void PilotHands::begin_frame(engine::UiLayer&) {
    engine::InputFeed* feed = engine::InputFeed::of(world_);
    if (!feed) return;
    if (finger_) {
        feed->pointer_up(pilot_pointer, *finger_);
        finger_.reset();
    }
    for (int i = 0; i < pushed_count_; ++i) feed->button(pushed_[i], false);
    pushed_count_ = 0;
}

void PilotHands::steer(engine::Vec2 stick) {
    if (engine::InputFeed* feed = engine::InputFeed::of(world_)) feed->stick("move", stick);
}

void PilotHands::push(std::string_view button) {
    engine::InputFeed* feed = engine::InputFeed::of(world_);
    if (!feed || pushed_count_ == 4) return;
    pushed_[pushed_count_++] = std::string(button);
    feed->button(button, true);
}

void PilotHands::hold(std::string_view button, bool down) {
    if (engine::InputFeed* feed = engine::InputFeed::of(world_)) feed->button(button, down);
}

void PilotHands::release_all() {
    if (engine::InputFeed* feed = engine::InputFeed::of(world_)) feed->release();
    pushed_count_ = 0;
}

bool PilotHands::tap(engine::UiLayer& ui, const engine::GameObject& control) {
    engine::InputFeed* feed = engine::InputFeed::of(world_);
    if (!feed || finger_) return false;
    const std::optional<engine::Vec2> at = ui.tap_point(control);
    if (!at) return false;
    feed->pointer_down(pilot_pointer, *at);
    finger_ = at;
    return true;
}

}  // namespace app
