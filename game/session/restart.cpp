#include "game/session/restart.hpp"

#include "engine/core/registrar.hpp"
#include "engine/scene/scene.hpp"

namespace game {

void restart::Restart() {
    auto* scenes = world().service<engine::SceneManager>();
    const engine::SceneInfo* active = scenes->active_scene();
    if (!active) return;
    // A downloaded scene has no build index: it is loaded again from its bundle.
    if (active->build_index < 0)
        scenes->load_from_bundle(active->bundle, active->name, engine::LoadMode::single, true);
    else
        scenes->load(active->build_index, engine::LoadMode::single);
}

void register_restart() {
    engine::register_component<restart>("restart").HC_OP(Restart);
}

}  // namespace game
