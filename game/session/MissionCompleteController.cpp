#include "game/session/MissionCompleteController.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/registrar.hpp"
#include "engine/scene/scene.hpp"
#include "game/loading/loading_routine.hpp"
#include "game/menu/saved_prefs.hpp"

namespace game {

void MissionCompleteController::nextLevel() {
    auto& p = prefs(world());
    p.set_int(keys::LoadGame, p.get_int(keys::LoadGame) + 1);
    start_routine(LoadYourAsyncScene("Envi"));
    world().time().set_time_scale(1);
}

void MissionCompleteController::restartLevel() {
    start_routine(LoadYourAsyncScene("Envi"));
    world().time().set_time_scale(1);
}

void MissionCompleteController::home() {
    unload_bundles();
    start_routine(LoadYourAsyncScene("MainMenu"));
    world().time().set_time_scale(1);
}

engine::Routine MissionCompleteController::LoadYourAsyncScene(std::string index) {
    LoadRequest r;
    r.scene_name = std::move(index);
    r.wait_first = false;
    r.show_first = LoadingScreen;
    r.bar = ProgressBar;
    co_await load_with_progress(world(), r, nullptr);
}

// Every bundle that objects were loaded from goes, with those objects. A bundle that carries this
// panel itself (a downloaded level) is left to the scene switch: removing it now would destroy the
// panel before its load could start, and the single-mode load replaces those objects anyway.
void MissionCompleteController::unload_bundles() {
    auto* scenes = world().service<engine::SceneManager>();
    std::vector<uint64_t> ids;
    world().for_each_object([&](engine::GameObject& o) {
        if (o.bundle() != 0 && std::find(ids.begin(), ids.end(), o.bundle()) == ids.end())
            ids.push_back(o.bundle());
    });
    std::sort(ids.begin(), ids.end());
    std::vector<uint64_t> keep;
    for (const engine::GameObject* o = &game_object(); o; o = o->parent())
        if (o->bundle() != 0) keep.push_back(o->bundle());
    for (uint64_t id : ids)
        if (std::find(keep.begin(), keep.end(), id) == keep.end()) scenes->remove_bundle(id);
}

void register_MissionCompleteController() {
    engine::register_component<MissionCompleteController>("MissionCompleteController")
        .field("assetBundle", &MissionCompleteController::assetBundle)
        .field("LoadingScreen", &MissionCompleteController::LoadingScreen)
        .field("ProgressBar", &MissionCompleteController::ProgressBar)
        .op("nextLevel", &MissionCompleteController::nextLevel)
        .op("restartLevel", &MissionCompleteController::restartLevel)
        .op("home", &MissionCompleteController::home)
        .op("LoadYourAsyncScene", &MissionCompleteController::LoadYourAsyncScene);
}

}  // namespace game
