#include "game/session/restart.hpp"

#include "engine/core/registrar.hpp"
#include "engine/scene/scene.hpp"

namespace game {

void restart::Restart() {
    auto* scenes = world().service<engine::SceneManager>();
    scenes->load(scenes->active_build_index(), engine::LoadMode::single);
}

void register_restart() {
    engine::register_component<restart>("restart").op("Restart", &restart::Restart);
}

}  // namespace game
