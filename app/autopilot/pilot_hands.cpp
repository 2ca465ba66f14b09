#include "app/autopilot/pilot_hands.hpp"

#include "engine/controls/controls_system.hpp"
#include "engine/core/world.hpp"
#include "engine/render/ui_layer.hpp"

namespace app {

namespace {
// A pointer id of its own, apart from the mouse and the touch fingers of the window.
constexpr int pilot_pointer = 77;
}  // namespace

PilotHands::PilotHands(engine::World& world)
    : sources_(engine::ControlsSystem::of(world).sources()), id_(sources_.new_source()) {}

PilotHands::~PilotHands() {
    sources_.release(id_);
}

void PilotHands::begin_frame(engine::UiLayer& ui) {
    if (finger_) {
        ui.pointer_up(pilot_pointer, *finger_);
        finger_.reset();
    }
    for (int i = 0; i < pushed_count_; ++i) sources_.set_button(pushed_[i], id_, false);
    pushed_count_ = 0;
}

void PilotHands::steer(engine::Vec2 stick) {
    sources_.set_stick("move", id_, stick);
}

void PilotHands::push(std::string_view button) {
    if (pushed_count_ == 4) return;
    pushed_[pushed_count_++] = std::string(button);
    sources_.set_button(button, id_, true);
}

void PilotHands::hold(std::string_view button, bool down) {
    sources_.set_button(button, id_, down);
}

void PilotHands::release_all() {
    sources_.release(id_);
    pushed_count_ = 0;
}

bool PilotHands::tap(engine::UiLayer& ui, const engine::GameObject& control) {
    if (finger_) return false;
    const std::optional<engine::Vec2> at = ui.tap_point(control);
    if (!at) return false;
    ui.pointer_down(pilot_pointer, *at);
    finger_ = at;
    return true;
}

}  // namespace app
