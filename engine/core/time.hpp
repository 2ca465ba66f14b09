#pragma once
#include <cstdint>

namespace engine {

// The world's clocks. Game time runs at real time × time scale; a time scale of 0 freezes game
// time, game-time waits, delayed calls, physics and animation, while real time goes on.
class Time {
  public:
    float time_scale() const { return time_scale_; }
    void set_time_scale(float s) { time_scale_ = s < 0 ? 0 : s; }
    // A hold of its own beside the time scale: while something covers the whole game (a
    // full-screen advert) game time stands still as at a time scale of 0, and the time scale the
    // game set, before or during the hold, is the one that runs once the hold is let go.
    void set_held(bool held) { held_ = held; }
    bool held() const { return held_; }
    // The scale game time runs at this frame: 0 while held, else the time scale.
    float running_scale() const { return held_ ? 0.0f : time_scale_; }

    // Inside a fixed step delta() is the fixed step.
    float delta() const { return in_fixed_step_ ? fixed_delta_ : delta_; }
    float real_delta() const { return real_delta_; }
    double time() const { return time_; }
    double real_time() const { return real_time_; }
    float fixed_delta() const { return fixed_delta_; }
    void set_fixed_delta(float d) { fixed_delta_ = d > 0 ? d : fixed_delta_; }
    double fixed_time() const { return fixed_time_; }
    uint64_t frame() const { return frame_; }
    bool in_fixed_step() const { return in_fixed_step_; }

  private:
    friend class World;
    float time_scale_ = 1.0f;
    bool held_ = false;
    float delta_ = 0.0f;
    float real_delta_ = 0.0f;
    double time_ = 0.0;
    double real_time_ = 0.0;
    float fixed_delta_ = 0.02f;
    double fixed_time_ = 0.0;
    double fixed_accumulator_ = 0.0;
    uint64_t frame_ = 0;
    bool in_fixed_step_ = false;
};

}  // namespace engine
