/*
 * Works out which level is being played and turns a replay or next-level choice into a load
 * request. The answer is the active scene, unless a level loader in it has added a level scene,
 * whose number then counts, or it is a bundle scene without such a loader, whose number is read
 * from the preferences. Requests name the environment or bundle scene when there is one, and
 * otherwise carry the build index.
 */
#include "game/loading/current_level.hpp"

#include "engine/core/world.hpp"
#include "engine/scene/scene.hpp"
#include "game/common/saved_prefs.hpp"
#include "game/loading/LoadGame.hpp"
#include "game/loading/isMenu.hpp"

namespace game {

namespace {
constexpr const char* environment_scene = "Envi";
}

LevelInPlay level_in_play(engine::World& world) {
    LevelInPlay here;
    auto* scenes = world.service<engine::SceneManager>();
    if (!scenes) return here;
    const engine::SceneInfo* active = scenes->active_scene();
    if (!active) return here;
    here.build_index = active->build_index;
    bool loader_here = false;
    for (engine::Component* c : world.components_of<LoadGame>()) {
        auto* loader = static_cast<LoadGame*>(c);
        // A loader outside the active scene, or one that found a menu marker, has added no level
        // to this environment.
        if (loader->destroyed() || loader->game_object().scene() != active->id || loader->ismenu) continue;
        loader_here = true;
        // The loader's number counts once that scene is in the manager's list. Before that,
        // loader_here still keeps a bundled environment from passing for a downloaded level.
        for (const engine::SceneInfo& s : scenes->scenes())
            if (s.id != active->id && s.build_index >= 0 && s.build_index == loader->levelIndex) {
                here.build_index = loader->levelIndex;
                here.in_environment = true;
                here.environment = active->name;
                here.environment_bundle = active->bundle;
                return here;
            }
    }
    if (active->bundle != 0 && !loader_here) {
        here.build_index = prefs(world).get_int(keys::LoadGame);
        here.downloaded = true;
        here.environment = active->name;
        here.environment_bundle = active->bundle;
    }
    return here;
}

bool is_level_scene(const engine::SceneManager& scenes, int build_index) {
    // With "Envi" at build index 6, levels are 1 to 5; with it absent from the build, every index
    // above 0 in the list counts.
    const int environment = scenes.build_index_of(environment_scene);
    const int end = environment >= 0 ? environment : static_cast<int>(scenes.build_list().size());
    return build_index > 0 && build_index < end;
}

LoadRequest level_load_request(const LevelInPlay& here, int build_index) {
    LoadRequest r;
    // The build index is unused on this branch: the environment's loader picks the level from the
    // saved number.
    if (here.in_environment || here.downloaded) {
        r.scene_name = here.environment;
        r.bundle = here.environment_bundle;
    } else {
        r.build_index = build_index;
    }
    return r;
}

LoadRequest play_level_request(engine::World& world, int build_index) {
    const LevelInPlay here = level_in_play(world);
    if (here.downloaded) {
        if (build_index == here.build_index) return level_load_request(here, build_index);
        LoadRequest menu;
        menu.build_index = 0;
        return menu;
    }
    if (!here.in_environment) return level_load_request(here, build_index);
    auto* scenes = world.service<engine::SceneManager>();
    if (!scenes || !is_level_scene(*scenes, build_index)) {
        LoadRequest menu;
        menu.build_index = 0;
        return menu;
    }
    // Must be saved before the reload, because LoadGame reads it on waking and would otherwise add
    // the previous level again.
    prefs(world).set_int(keys::LoadGame, build_index);
    return level_load_request(here, build_index);
}

}  // namespace game
