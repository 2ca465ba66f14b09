#include "game/register_game.hpp"

#include "game/loading/register_loading.hpp"
#include "game/menu/register_menu.hpp"
#include "game/session/register_session.hpp"

namespace game {

void register_game_components() {
    register_loading_components();
    register_menu_components();
    register_session_components();
}

}  // namespace game
