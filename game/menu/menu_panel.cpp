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
    engine::register_component<menu_panel>("menu_panel")
        .op("show", &menu_panel::show)
        .op("hide", &menu_panel::hide);
}

}  // namespace game
