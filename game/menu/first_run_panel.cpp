/*
 * Deactivates its own object on creation when "first" is already stored; otherwise leaves it as
 * the scene set it.
 */
#include "game/menu/first_run_panel.hpp"

#include "engine/core/registrar.hpp"
#include "game/common/saved_prefs.hpp"

namespace game {

void first_run_panel::awake() {
    if (prefs(world()).has_key(keys::first)) game_object().set_active(false);
}

void register_first_run_panel() {
    engine::register_component<first_run_panel>("first_run_panel");
}

}  // namespace game
