#pragma once
// The loading routine with progress that every scene change from a button goes through: an
// optional one-second wait in game time, an optional loading screen, then a background load with
// activation held until the progress reads exactly 0.9, the bar following the progress. A load that
// cannot happen never leaves the player waiting: the request's failure handler runs instead.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/routine.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/ui.hpp"

namespace game {

struct LoadRequest {
    std::string scene_name;  // by name when set, otherwise by build index
    int build_index = -1;
    std::uint64_t bundle = 0;  // with a name: that loaded bundle's own scene, never the build's
    engine::LoadMode mode = engine::LoadMode::single;
    bool wait_first = true;
    bool hold_activation = true;
    engine::ObjectRef show_first;  // a loading screen shown just before the load starts
    engine::Handle<engine::slider> bar;
    // Runs with the reason when the scene cannot be loaded (not in the build, or its file does not
    // load); unset, the load-failure notice comes up with its way back to the main menu.
    std::function<void(const std::string& why)> on_failed;
};

// `ao` is the owner's pending-load field; on_done runs when the load completes (only owners that
// survive the switch, and additive loads, get there).
engine::Routine load_with_progress(engine::World& world, LoadRequest request,
                                   std::shared_ptr<engine::SceneLoad>* ao,
                                   std::function<void()> on_done = {});

}  // namespace game
