#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/renderer.hpp"

namespace engine {

// Measures a window's steady frames for a performance report: wall time per frame (mean and
// median), CPU time per frame of the main thread and of the whole process (the software
// rasteriser's threads included), the renderer's draw counts and the peak resident memory.
// Frames in the first `skip_seconds` of wall time (loading, shader compiles) are left out: the
// game loads by real time, so a count of frames would cut at a different moment on a faster
// machine. Storage is reserved up front, so recording a frame allocates nothing.
class FrameStats {
  public:
    FrameStats(double skip_seconds, long long expected_frames);

    // Call once after every drawn frame, with the renderer's counts for it.
    void record(const RenderStats& stats);

    long long measured() const { return measured_; }
    // One line: "frame stats: ..."; says so when no frame was measured.
    std::string report() const;

    // Peak resident memory of this process in MB (-1 when unknown).
    static double peak_rss_mb();

  private:
    double skip_;
    long long seen_ = 0, skipped_ = 0, measured_ = 0;
    double first_wall_ = -1, start_wall_ = 0, last_wall_ = 0, start_cpu_ = 0, start_thread_cpu_ = 0;
    double end_cpu_ = 0, end_thread_cpu_ = 0;
    std::vector<float> frame_ms_;
    uint64_t draw_calls_ = 0, scene_calls_ = 0, shadow_calls_ = 0, post_calls_ = 0, ui_calls_ = 0;
    int scene_width_ = 0, scene_height_ = 0;  // of the last measured frame
    uint64_t instances_ = 0, drawn_ = 0, lights_ = 0, triangles_ = 0, shadow_triangles_ = 0;
    uint64_t ui_kept_ = 0, ui_redrawn_ = 0;
};

}  // namespace engine
