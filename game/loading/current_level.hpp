#pragma once
// The level being played, in one meaning for every rule that reads "the current level's build
// index" (level clear, replay, next level, the unlock of the next level's key).
//
// A level scene is added to an environment (the city "Envi", or a downloaded city) by the level
// loader that lives in the environment; the environment is then the active scene. While that
// holds, the current level is the level scene the loader added (its build index is the one the
// loader read from "LoadGame"), and playing a level again means reloading the environment with
// "LoadGame" naming it. A level downloaded whole (a bundle's scene with no level loader adding a
// level to it) is the current level too: its number is the "LoadGame" its menu card stored, and
// playing it again means loading that scene from its bundle again. Otherwise the current level is
// the active scene itself.
#include <cstdint>
#include <string>

#include "game/loading/loading_routine.hpp"

namespace engine {
class World;
class SceneManager;
}  // namespace engine

namespace game {

struct LevelInPlay {
    int build_index = -1;  // the current level's build index; -1 when there is none
    bool in_environment = false;
    std::string environment;               // the environment scene's name, when in one
    std::uint64_t environment_bundle = 0;  // the bundle it came from; 0 for a build scene
    bool downloaded = false;               // the level is the bundle scene named in `environment`
};

LevelInPlay level_in_play(engine::World& world);

// Level scenes are the build scenes after "MainMenu" and before the environment "Envi".
bool is_level_scene(const engine::SceneManager& scenes, int build_index);

// The load that plays the level with this build index from where the player is: inside an
// environment, the environment again (the caller stores "LoadGame" first, see play_level_request);
// otherwise the level's own scene by build index.
LoadRequest level_load_request(const LevelInPlay& here, int build_index);

// For a replay or next-level button: the request for the level, with "LoadGame" := build_index
// stored when the level goes through the environment. Inside an environment a build index that is
// not a level scene (past the last level) goes to the main menu instead, and so does any other
// level than a downloaded level itself.
LoadRequest play_level_request(engine::World& world, int build_index);

}  // namespace game
