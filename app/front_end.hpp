#pragma once
// The window front end and tools that need optional modules.
#include <string>

#include "app/runtime.hpp"

namespace app {
bool window_available();
// Plays in a window until quit; frames < 0 means no limit.
int run_window(Runtime& runtime, const std::string& first_scene, long long frames,
               const std::string& screenshot);
int pack_bundle_command(const std::string& src, const std::string& out);
}  // namespace app
