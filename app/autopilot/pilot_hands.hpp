#pragma once
// The autopilot's hands: what a person can do to the game and nothing more. A controller of its
// own on the world's named inputs (the move stick and the action buttons, as a gamepad holds them)
// and taps on the screen, hit-tested against the UI as the player sees it, so a covered or hidden
// button cannot be pressed. Both go through the world's input feed.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.hpp"

namespace engine {
class InputFeed;
class World;
class GameObject;
class UiLayer;
}  // namespace engine

namespace app {

class PilotHands {
  public:
    explicit PilotHands(engine::World& world);
    ~PilotHands();
    PilotHands(const PilotHands&) = delete;
    PilotHands& operator=(const PilotHands&) = delete;

    // Lifts the finger of last frame's tap and lets go of last frame's button pushes.
    void begin_frame(engine::UiLayer& ui);

    void steer(engine::Vec2 stick);
    // The look stick: turns the camera.
    void look(engine::Vec2 stick);
    // Presses a named button for this frame only.
    void push(std::string_view button);
    // Holds or lets go of a named button.
    void hold(std::string_view button, bool down);
    void release_all();

    // Taps the control if a tap can reach it now; false when it is hidden, covered or the finger
    // is still busy with another tap.
    bool tap(engine::UiLayer& ui, const engine::GameObject& control);

  private:
    // The world's feed; without one (a test driving the pilot itself) a feed of its own.
    engine::InputFeed& feed(engine::UiLayer* ui = nullptr);

    engine::World& world_;
    std::unique_ptr<engine::InputFeed> own_feed_;
    std::string pushed_[4];
    int pushed_count_ = 0;
    std::optional<engine::Vec2> finger_;
};

}  // namespace app
