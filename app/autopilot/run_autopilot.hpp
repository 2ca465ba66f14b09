#pragma once
// `herocity --autopilot`: the autopilot playing headless (a UI laid out on a 1280×720 screen of
// its own, frame by frame at the fixed step) or in the window, where it taps what the window drew.
#include "app/autopilot/autopilot.hpp"
#include "app/runtime.hpp"

namespace app {

// Headless: plays from `first_scene` until the autopilot finishes or `max_frames` pass; the exit
// code is 0 when every level was won.
int run_autopilot_headless(Runtime& runtime, const std::string& first_scene, const AutopilotOptions& options,
                           long long max_frames);
// In the window: the same player at the same fixed step (--dt), quitting the game once it has
// finished; `screenshot`
// ("FRAME:FILE.png", or empty) saves the window at that frame on the way.
int run_autopilot_window(Runtime& runtime, const std::string& first_scene, const AutopilotOptions& options,
                         long long frames, const std::string& screenshot = {});

}  // namespace app
