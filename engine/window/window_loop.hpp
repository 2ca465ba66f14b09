#pragma once
#include <functional>
#include <string>

namespace engine {

class World;
class InputFeed;

struct WindowLoopOptions {
    std::string title = "Hero City";
    int width = 1280;
    int height = 720;
    // Stop after this many frames (measured frames with frame_stats_skip); < 0 plays until quit.
    long long frames = -1;
    std::string screenshot;  // "FRAME:FILE.png": save what the window shows at that frame
    // When above 0, every frame steps the world by exactly this much, however long it took: a
    // program playing the game then sees the same steps as headless, in slow motion on a machine
    // that draws slower than the target frame rate.
    double fixed_dt = 0;
    // >= 0: measure the frames after this many seconds (unpaced, so the figures show what the
    // machine can draw) and print one "frame stats:" line to standard output at the end; `frames`
    // then counts the measured frames.
    double frame_stats_skip = -1;
    // Called once a frame after the device events and before the world steps, with the feed (its
    // UI as the window last drew it, its screen size) and the frame's time step: a player program
    // taps and steers here, a recorder keeps the frame, a replay feeds its own and sets the step.
    std::function<void(InputFeed& feed, double& dt)> before_step;
    // Set by a player program that is done: the loop ends after this frame (the game is not asked
    // to quit, so its log has no quit of its own).
    const bool* stop = nullptr;
    // A replay: the devices' events are not fed (the window still resizes and can be closed).
    bool ignore_devices = false;
};

// Plays a world in a window: device events go to the UI (hit-tested against what was drawn) and to
// the named inputs, the world steps by real time, the render phase draws it, and frames are paced
// to the target frame rate the game set. `load_first_scene` runs once the window is open.
// Returns the process exit code (2 for a malformed screenshot request, 1 when the window or the
// first scene fails).
int run_window_loop(World& world, const WindowLoopOptions& options,
                    const std::function<bool()>& load_first_scene);

}  // namespace engine
