#pragma once
// The window front end and tools that need optional modules.
#include <functional>
#include <iosfwd>
#include <string>

#include "app/runtime.hpp"

namespace engine {
class InputFeed;
class GameObject;
}  // namespace engine

namespace app {
bool window_available();
// Plays in a window until quit; frames < 0 means no limit.
// `before_step` (optional) runs each frame before the world steps, with the input feed (its UI as
// last drawn) and the frame's time step; `fixed_dt` above 0 steps every frame by that much instead
// of by the time it took; `ignore_devices` keeps the window's own input out (a replay feeds its
// recorded input instead); the loop ends once `*stop` is set.
int run_window(Runtime& runtime, const std::string& first_scene, long long frames,
               const std::string& screenshot,
               std::function<void(engine::InputFeed&, double&)> before_step = {}, double fixed_dt = 0,
               double frame_stats_skip = -1, bool ignore_devices = false, const bool* stop = nullptr);
// The house advert's look in the window: where its creative, countdown and close button are.
void lay_out_advert_overlay(engine::GameObject& root);
// Plays a scenario in a window, frame by frame at its own time step, so its `screenshot` lines
// save pictures; returns the scenario's exit code (1 when no window opens).
class Scenario;
int run_scenario_in_window(Runtime& runtime, Scenario& scenario, const std::string& first_scene,
                           std::ostream& out);
int pack_bundle_command(const std::string& src, const std::string& out);
}  // namespace app
