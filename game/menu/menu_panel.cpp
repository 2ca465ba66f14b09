/*
 * Activates or deactivates the very object that carries the component, so its operations need no
 * argument.
 */
#include "game/menu/menu_panel.hpp"

#include "engine/core/registrar.hpp"

namespace game {

void menu_panel::show() {
    game_object().set_active(true);
}
void menu_panel::hide() {
    game_object().set_active(false);
}

void register_menu_panel() {
    engine::register_component<menu_panel>("menu_panel").HC_OP(show).HC_OP(hide);
}

}  // namespace game
