#pragma once
// The window front end and tools that need optional modules.
#include <functional>
#include <iosfwd>
#include <string>

#include "app/runtime.hpp"

namespace engine {
class UiLayer;
}

namespace app {
bool window_available();
// Plays in a window until quit; frames < 0 means no limit.
// `before_step` (optional) runs each frame before the world steps, with the UI as last drawn;
// `fixed_dt` above 0 steps every frame by that much instead of by the time it took.
int run_window(Runtime& runtime, const std::string& first_scene, long long frames,
               const std::string& screenshot,
               std::function<void(engine::UiLayer&, float, float)> before_step = {}, double fixed_dt = 0,
               double frame_stats_skip = -1);
// Plays a scenario in a window, frame by frame at its own time step, so its `screenshot` lines
// save pictures; returns the scenario's exit code (1 when no window opens).
class Scenario;
int run_scenario_in_window(Runtime& runtime, Scenario& scenario, const std::string& first_scene,
                           std::ostream& out);
int pack_bundle_command(const std::string& src, const std::string& out);
}  // namespace app
