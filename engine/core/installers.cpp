/*
 * Keeps one process-wide list of named callbacks and runs them in order on a world.
 */
#include "engine/core/installers.hpp"

#include <utility>
#include <vector>

namespace engine {

namespace {
std::vector<std::pair<std::string, std::function<void(World&)>>>& installers() {
    // Built on the first call, so it is ready even for registrations made during static
    // initialisation.
    static std::vector<std::pair<std::string, std::function<void(World&)>>> list;
    return list;
}
}  // namespace

void add_world_installer(const std::string& name, std::function<void(World&)> install) {
    for (auto& [n, fn] : installers())
        if (n == name) {
            // Replaced in place, so it keeps its position in the run order.
            fn = std::move(install);
            return;
        }
    installers().emplace_back(name, std::move(install));
}

void install_modules(World& world) {
    for (auto& [name, fn] : installers()) fn(world);
}

}  // namespace engine
