/*
 * Adds up per-frame counts and clock readings, and turns them into averages only when a report is
 * asked for. Early frames keep moving the start marks forward; each later one moves the end marks,
 * so the totals cover exactly the measured frames. Wall, process CPU and thread CPU time are read
 * from separate clocks.
 */
#include "engine/render/frame_stats.hpp"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace engine {
namespace {

// Only differences between two readings of the same clock mean anything here.
double seconds_of(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

}  // namespace

// A negative skip counts as zero, though the first frame is still skipped.
FrameStats::FrameStats(double skip_seconds, long long expected_frames) : skip_(std::max(skip_seconds, 0.0)) {
    // Without a frame count (play until closed) room for about half an hour at 60 fps.
    const long long room = expected_frames < 0 ? 1LL << 17 : expected_frames;
    // Limits the reservation to between 0 and 1048576 samples, however large the expected count
    // is.
    frame_ms_.reserve(size_t(std::clamp(room, 0LL, 1LL << 20)));
}

// The thread clock is that of the caller, so call this from the same thread each time.
void FrameStats::record(const RenderStats& stats) {
    ++seen_;
    const double now = seconds_of(CLOCK_MONOTONIC);
    if (first_wall_ < 0) first_wall_ = now;
    // A skipped frame (and the very first, whose start is unknown) restarts the clocks, so the
    // measured span begins where the last skipped frame ended.
    if (seen_ == 1 || now - first_wall_ < skip_) {
        ++skipped_;
        last_wall_ = start_wall_ = now;
        start_cpu_ = seconds_of(CLOCK_PROCESS_CPUTIME_ID);
        start_thread_cpu_ = seconds_of(CLOCK_THREAD_CPUTIME_ID);
        return;
    }
    ++measured_;
    // Once the reserved room is full, samples are dropped instead of reallocating. The median then
    // covers the earlier frames only, while the means still cover all.
    if (frame_ms_.size() < frame_ms_.capacity()) frame_ms_.push_back(float((now - last_wall_) * 1000.0));
    last_wall_ = now;
    // Read on every measured frame, as any of them may be the last before a report.
    end_cpu_ = seconds_of(CLOCK_PROCESS_CPUTIME_ID);
    end_thread_cpu_ = seconds_of(CLOCK_THREAD_CPUTIME_ID);
    draw_calls_ += stats.draw_calls;
    scene_calls_ += stats.scene_draw_calls;
    shadow_calls_ += stats.shadow_draw_calls;
    post_calls_ += stats.post_draw_calls;
    ui_calls_ += stats.ui_draw_calls;
    instances_ += stats.instances;
    drawn_ += stats.instances_drawn;
    lights_ += stats.lights_used;
    triangles_ += stats.scene_triangles;
    shadow_triangles_ += stats.shadow_triangles;
    ui_kept_ += stats.ui_kept_commands;
    ui_redrawn_ += stats.ui_redrawn;
    scene_width_ = stats.scene_width;
    scene_height_ = stats.scene_height;
}

// Reads the peak that Linux keeps in /proc, so it covers the whole life of the process, skipped
// frames included.
double FrameStats::peak_rss_mb() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    double kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %lf kB", &kb) == 1) break;
    std::fclose(f);
    return kb < 0 ? -1 : kb / 1024.0;
}

std::string FrameStats::report() const {
    char text[768];
    if (measured_ == 0) {
        std::snprintf(text, sizeof text,
                      "frame stats: no frame measured (%lld drawn, all in the first %.1f s)", seen_, skip_);
        return text;
    }
    const double n = double(measured_);
    // Frame times run end to end, so the span divided by the count is their mean.
    const double wall_ms = (last_wall_ - start_wall_) * 1000.0 / n;
    // Sorts a copy, leaving the samples in recorded order and the report callable again while
    // recording goes on.
    std::vector<float> sorted = frame_ms_;
    std::sort(sorted.begin(), sorted.end());
    // For an even count this takes the upper of the two middle samples: index 2 of 4.
    const double median = sorted.empty() ? wall_ms : sorted[sorted.size() / 2];
    // The division by `n` is safe from zero because of the early return above.
    auto per = [&](uint64_t total) { return double(total) / n; };
    std::snprintf(text, sizeof text,
                  "frame stats: %lld frames after %lld skipped, %.2f ms a frame (%.1f fps), median %.2f ms, "
                  "CPU %.2f ms a frame "
                  "(main thread %.2f), draw calls %.1f (scene %.1f, shadow %.1f, post %.1f, ui %.1f), "
                  "instances %.0f, drawn %.0f, triangles %.0f (shadow %.0f), lights %.1f, picture %dx%d, "
                  "UI commands kept %.1f (its picture redrawn in %.1f%% of frames), peak RSS %.1f MB",
                  measured_, skipped_, wall_ms, 1000.0 / wall_ms, median,
                  (end_cpu_ - start_cpu_) * 1000.0 / n, (end_thread_cpu_ - start_thread_cpu_) * 1000.0 / n,
                  per(draw_calls_), per(scene_calls_), per(shadow_calls_), per(post_calls_), per(ui_calls_),
                  per(instances_), per(drawn_), per(triangles_), per(shadow_triangles_), per(lights_),
                  scene_width_, scene_height_, per(ui_kept_), 100.0 * per(ui_redrawn_), peak_rss_mb());
    return text;
}

}  // namespace engine
