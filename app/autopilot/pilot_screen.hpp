#pragma once
// The screen the autopilot sees when no window draws: the UI laid out on a 1280×720 screen of its
// own, without textures, anew each frame before the pilot decides.
#include <string>

#include "engine/render/ui_draw_list.hpp"
#include "engine/render/ui_layer.hpp"

namespace app {

class PilotScreen {
  public:
    explicit PilotScreen(engine::World& world) : ui_(world) {}

    // Lays this frame's UI out and returns it, for the pilot's tick.
    engine::UiLayer& lay_out() {
        ui_.build(drawn_, engine::Vec2(1280, 720), no_textures_);
        return ui_;
    }
    engine::UiLayer& ui() { return ui_; }

  private:
    engine::UiLayer ui_;
    engine::UiDrawList drawn_;
    engine::UiLayer::TextureLoader no_textures_ = [](const std::string&) { return engine::TextureId{0}; };
};

}  // namespace app
