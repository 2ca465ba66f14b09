#pragma once
#include <string>

#include "engine/controls/input_sources.hpp"
#include "engine/core/component.hpp"
#include "engine/ui/pointer_target.hpp"

namespace engine {

// An on-screen stick writing the named stick `stick` ("move" or "look").
//  - stick: the stick's centre is where the pointer went down; dragging `radius` pixels away is
//    full deflection, further drags are clamped to it. Lifting returns it to 0.
//  - look_area: the drag since the previous frame, `radius` pixels of it being full deflection;
//    it reads 0 on a frame without motion, like a mouse.
// `dead_zone` is the fraction of full deflection that still reads 0.
// A look area is for fingers: the mouse looks with its own motion (InputMap::mouse_look), and its
// left button over the area is a click on the 3D view, not a drag of the area.
class virtual_stick : public Component, public PointerTarget {
  public:
    enum class Mode { stick, look_area };

    std::string stick = "move";
    float radius = 100.0f;
    float dead_zone = 0.1f;
    Mode mode = Mode::stick;

    Vec2 value() const { return value_; }
    bool held() const { return pointer_ != no_pointer; }
    // Where the held pointer went down and where it is now, for drawing the knob.
    Vec2 origin() const { return origin_; }
    Vec2 pointer_position() const { return last_; }

    void pointer_down(int pointer_id, Vec2 screen_pos) override;
    void pointer_move(int pointer_id, Vec2 screen_pos) override;
    void pointer_up(int pointer_id, Vec2 screen_pos) override;
    bool takes_mouse() const override { return mode != Mode::look_area; }

    void on_disable();
    // Called once per frame in the input phase: a look area publishes the drag gathered since.
    void end_frame();

  private:
    static constexpr int no_pointer = -2147483647 - 1;
    void publish(Vec2 value);
    void release();

    int pointer_ = no_pointer;
    Vec2 origin_{0.0f};
    Vec2 last_{0.0f};
    Vec2 frame_drag_{0.0f};
    Vec2 value_{0.0f};
    InputSourceId source_ = 0;
};

void register_virtual_stick();

}  // namespace engine
