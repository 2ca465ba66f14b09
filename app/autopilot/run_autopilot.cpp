/*
 * Plays the autopilot and turns its verdict into an exit code, by two routes. Headless, the loop
 * here owns the frame: it lays out a UI, opens the input frame, lets the pilot act on that UI,
 * records, then steps the runtime. In the window, run_window owns the loop and the pilot sits in
 * its before_step callback, reading the UI from the input feed.
 */
#include "app/autopilot/run_autopilot.hpp"

#include <iostream>

#include "app/autopilot/pilot_screen.hpp"
#include "app/front_end.hpp"
#include "app/replay/recorder.hpp"
#include "engine/window/input_feed.hpp"

namespace app {

int run_autopilot_headless(Runtime& runtime, const std::string& first_scene, const AutopilotOptions& options,
                           long long max_frames) {
    if (!runtime.load_first_scene(first_scene)) {
        std::cerr << "the first scene \"" << first_scene << "\" did not load (see the log)\n";
        return 1;
    }
    engine::World& world = runtime.world();
    Autopilot pilot(world, options, std::cout);
    PilotScreen screen(world);
    engine::InputFeed feed(world, &screen.ui());
    for (long long f = 0; f < max_frames && !pilot.finished() && !world.platform().quit_requested(); ++f) {
        screen.lay_out();
        feed.begin_frame();
        pilot.tick(screen.ui());
        // Recording comes after the pilot's tick and before the step, the same place run_window
        // gives it.
        if (ReplayRecorder* recorder = runtime.recorder()) recorder->frame(feed, runtime.dt());
        runtime.step();
    }
    // An unfinished run returns 1, even if the levels played so far were won.
    if (!pilot.finished()) {
        std::cout << "autopilot: stopped after " << max_frames << " frames without finishing\n";
        return 1;
    }
    return pilot.succeeded() ? 0 : 1;
}

int run_autopilot_window(Runtime& runtime, const std::string& first_scene, const AutopilotOptions& options,
                         long long frames, const std::string& screenshot) {
    Autopilot pilot(runtime.world(), options, std::cout);
    // The pilot plays at the headless step it is tested with: a window that draws slowly shows
    // its game in slow motion rather than in steps too coarse for its timing.
    bool done = false;
    const int code = run_window(
        runtime, first_scene, frames, screenshot,
        [&](engine::InputFeed& feed, double&) {
            pilot.tick(*feed.ui());
            // The window loop watches this flag through the pointer passed below, so it must
            // outlive run_window.
            done = pilot.finished();
        },
        runtime.options().dt, -1, false, &done);
    // A failure of the window itself outranks the pilot's verdict.
    if (code != 0) return code;
    return pilot.succeeded() ? 0 : 1;
}

}  // namespace app
