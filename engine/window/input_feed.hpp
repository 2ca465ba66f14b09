#pragma once
// The one way input enters a world: the window's device events, a program's hands (the
// autopilot) and a replay all go through an InputFeed, which routes each action to the UI (hit-
// tested against the layout last drawn) and to the named inputs exactly as the window loop always
// did. An observer sees every action in the order it was applied, which is what a recording keeps.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/controls/input_mapper.hpp"
#include "engine/core/math.hpp"
#include "engine/platform/event.hpp"

namespace engine {

class World;
class UiLayer;

struct FeedAction {
    enum class Kind : uint8_t {
        device,        // an event of the window's devices
        end_events,    // the device events of this frame are over: mouse look is published
        pointer_down,  // a program's finger on the UI only (no device event behind it)
        pointer_move,
        pointer_up,
        button,  // a program's hand on a named button
        stick,   // ... or a named stick
        release  // the program's hands let go of everything
    };
    static constexpr std::size_t max_name = 23;

    Kind kind = Kind::device;
    InputEvent event;              // device
    int pointer = 0;               // pointer_*
    Vec2 at{0.0f};                 // pointer_*; stick value
    bool down = false;             // button
    char name[max_name + 1] = {};  // button, stick

    std::string_view name_view() const { return name; }
    // Sets the name, cut to max_name characters (every input name of the game is shorter).
    void set_name(std::string_view n);
};

class InputFeed {
  public:
    // `ui` may be null until a layout exists (headless without a screen: pointers hit nothing).
    InputFeed(World& world, UiLayer* ui, InputMap map = InputMap::defaults());
    ~InputFeed();
    InputFeed(const InputFeed&) = delete;
    InputFeed& operator=(const InputFeed&) = delete;

    void set_ui(UiLayer* ui) { ui_ = ui; }
    UiLayer* ui() const { return ui_; }
    // The screen the UI is laid out on, in pixels; window_resized events change it.
    Vec2 screen() const { return screen_; }
    void set_screen(Vec2 size) { screen_ = size; }

    // Applies one action of any kind (a replay hands them back in their order).
    void apply(const FeedAction& action);

    // The window's events.
    void device(const InputEvent& event);
    void end_events();

    // A program's hands: one input source of their own, and a finger on the UI.
    bool pointer_down(int pointer, Vec2 at);
    bool pointer_move(int pointer, Vec2 at);
    bool pointer_up(int pointer, Vec2 at);
    void button(std::string_view name, bool down);
    void stick(std::string_view name, Vec2 value);
    void release();

    // The actions applied since begin_frame(), in order: what a recording keeps of the frame.
    void begin_frame() { actions_.clear(); }
    const std::vector<FeedAction>& actions() const { return actions_; }

    // Sees every action after it was applied.
    void set_observer(std::function<void(const FeedAction&)> observer) { observer_ = std::move(observer); }

    // The world's feed, while one exists (a program's hands find it here).
    static InputFeed* of(World& world);

  private:
    bool route(const FeedAction& action);
    void observe(const FeedAction& action) {
        actions_.push_back(action);
        if (observer_) observer_(action);
    }

    World& world_;
    UiLayer* ui_;
    InputMapper mapper_;
    InputSourceId hands_;
    Vec2 screen_{1280.0f, 720.0f};
    std::function<void(const FeedAction&)> observer_;
    std::vector<FeedAction> actions_;
};

}  // namespace engine
