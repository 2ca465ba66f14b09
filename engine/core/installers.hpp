#pragma once
// Engine modules that need a per-world service (physics, navigation, animation, downloads...)
// register an installer once, next to their component registration; the runtime runs every
// installer, in registration order, on each world it builds.
#include <functional>
#include <string>

namespace engine {

class World;

// A second registration under the same name replaces the first.
void add_world_installer(const std::string& name, std::function<void(World&)> install);
void install_modules(World& world);

}  // namespace engine
