#pragma once

namespace engine {

// Paces a window's frames to a target rate by sleeping. A frame that runs late moves the schedule
// instead of making the next frames hurry to catch up.
class FrameLimiter {
  public:
    // fps <= 0 removes the cap.
    void set_target_fps(int fps) { target_fps_ = fps; }
    int target_fps() const { return target_fps_; }

    // Sleeps until the next frame is due; returns the seconds slept.
    double wait();

    // The deadline after `previous` (seconds on one steady clock) for a frame starting at `now`.
    static double next_deadline(double previous, double now, double period);

  private:
    int target_fps_ = -1;
    double deadline_ = -1.0;
};

}  // namespace engine
