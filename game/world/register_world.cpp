/*
 * Makes the world's component types known to the engine by name and adds an installer that builds
 * the three batched systems into the world it is handed.
 */
#include "game/world/register_world.hpp"

#include "engine/core/installers.hpp"
#include "engine/core/world.hpp"
#include "game/world/ApplyMeshHide.hpp"
#include "game/world/BuildingOptimization.hpp"
#include "game/world/EmisiveColor.hpp"
#include "game/world/HideBuildings.hpp"
#include "game/world/LightOptimization.hpp"
#include "game/world/LightOptimize.hpp"
#include "game/world/PhysicsUpdateRate.hpp"
#include "game/world/TrafficController.hpp"
#include "game/world/TrafficControllerSystem.hpp"
#include "game/world/TrafficeJamSetting.hpp"
#include "game/world/fogWithHero.hpp"
#include "game/world/rotate.hpp"
#include "game/world/view_anchor.hpp"

namespace game {

void register_world_components() {
    register_HideBuildings();
    register_LightOptimization();
    register_ApplyMeshHide();
    register_fogWithHero();
    register_PhysicsUpdateRate();
    register_EmisiveColor();
    register_rotate();
    register_TrafficController();
    register_TrafficeJamSetting();
    register_view_anchor();
    // TrafficControllerSystem keeps a reference to its world and dense records of that world's
    // vehicles, so it is built inside the installer, where a world exists, and not at
    // registration.
    engine::add_world_installer("world", [](engine::World& w) {
        w.emplace_service<TrafficControllerSystem>(w);
        w.emplace_service<BuildingOptimization>(w);
        w.emplace_service<LightOptimize>(w);
    });
}

}  // namespace game
