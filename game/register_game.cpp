/*
 * Gathers the registration functions of the game's areas into one call, so that a caller needs to
 * know none of them; an area added to the game gets its include and its call here.
 */
#include "game/register_game.hpp"

#include "game/ads/register_ads.hpp"
#include "game/enemies/register_enemies.hpp"
#include "game/loading/register_loading.hpp"
#include "game/menu/register_menu.hpp"
#include "game/missions/register_missions.hpp"
#include "game/player/register_player.hpp"
#include "game/session/register_session.hpp"
#include "game/session/register_session_panels.hpp"
#include "game/world/register_world.hpp"

namespace game {

void register_game_components() {
    register_ads_components();
    register_loading_components();
    register_menu_components();
    register_session_components();
    register_session_panels();
    register_missions_components();
    register_player_components();
    register_enemies_components();
    register_world_components();
}

}  // namespace game
