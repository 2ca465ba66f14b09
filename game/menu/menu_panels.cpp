/*
 * Passes the object given by the binding on to set_shown(), so one component without state can
 * serve many panels.
 */
#include "game/menu/menu_panels.hpp"

#include "engine/core/registrar.hpp"
#include "game/common/objects.hpp"

namespace game {

void menu_panels::show(engine::ObjectRef panel) {
    set_shown(panel, true);
}
void menu_panels::hide(engine::ObjectRef panel) {
    set_shown(panel, false);
}

void register_menu_panels() {
    engine::register_component<menu_panels>("menu_panels")
        .op("show", &menu_panels::show)
        .op("hide", &menu_panels::hide);
}

}  // namespace game
