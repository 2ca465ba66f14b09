/*
 * Declares the one entry point that registers the player components.
 */
#pragma once
namespace game {
void register_player_components();
}
