#include "game/loading/LoadGame.hpp"

#include "engine/core/world.hpp"
#include "game/common/objects.hpp"
#include "game/common/saved_prefs.hpp"
#include "game/loading/isMenu.hpp"
#include "game/loading/loading_routine.hpp"

namespace game {

void LoadGame::awake() {
    auto& p = prefs(world());
    if (!p.has_key(keys::LoadGame)) p.set_int(keys::LoadGame, 1);
    // Only a menu scene holds the marker: look among the markers there are before walking every
    // object of the world (the city's 15,000) for the first one in the scene tree.
    bool marker = false;
    for (engine::Component* c : world().components_of<isMenu>())
        if (!c->destroyed() && c->enabled() && c->game_object().active_in_hierarchy()) marker = true;
    ismenu = marker ? world().find_object_of_type<isMenu>() : nullptr;
    if (ismenu) return;
    levelIndex = p.get_int(keys::LoadGame);
    // Adding the loader's own scene would add another loader, and so on without end.
    const auto* scenes = world().service<engine::SceneManager>();
    for (const engine::SceneInfo& info : scenes->scenes())
        if (info.id == game_object().scene() && info.build_index >= 0 && info.build_index == levelIndex) {
            world().log().warning("level loader: \"LoadGame\" names its own scene " + info.name +
                                  "; no level added");
            return;
        }
    start_routine(LoadYourAsyncScene(levelIndex));
}

engine::Routine LoadGame::LoadYourAsyncScene(int index) {
    LoadRequest r;
    r.build_index = index;
    r.mode = engine::LoadMode::additive;
    r.wait_first = false;
    r.bar = ProgressBar;
    engine::ObjectRef screen = LoadingScreen;
    co_await load_with_progress(world(), r, &ao, [screen] { set_shown(screen, false); });
}

}  // namespace game
