/*
 * Writes the unlock of the next level to the preferences and takes the player to the menu by
 * loading build index 0.
 */
#include "game/loading/openlevel.hpp"

#include "game/common/saved_prefs.hpp"
#include "game/loading/current_level.hpp"
#include "game/loading/loading_routine.hpp"

namespace game {

void openlevel::openLevelSet() {
    // With level 4 in play, n is 5 and both of its keys become 1; inside an environment the count
    // starts from the added level, not the active scene.
    const int n = level_in_play(world()).build_index + 1;
    auto& p = prefs(world());
    p.set_int(level_key(n), 1);
    p.set_int(std::string(keys::isPlayed) + level_key(n), 1);
}

void openlevel::goToMenu() {
    start_routine(LoadlevelWithProgress(0));
}

engine::Routine openlevel::LoadlevelWithProgress(int levelindex) {
    LoadRequest r;
    r.build_index = levelindex;
    co_await load_with_progress(world(), r, &ao);
}

}  // namespace game
