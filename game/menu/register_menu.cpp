#include "game/menu/register_menu.hpp"

#include "game/menu/LevelController.hpp"
#include "game/menu/MainMenuScript.hpp"
#include "game/menu/StoreMenu.hpp"
#include "game/menu/first_run_panel.hpp"
#include "game/menu/menu_panel.hpp"

namespace game {

void register_menu_components() {
    // The menu first: the level selection refers to it.
    register_MainMenuScript();
    register_LevelController();
    register_StoreMenu();
    register_menu_panel();
    register_first_run_panel();
}

}  // namespace game
