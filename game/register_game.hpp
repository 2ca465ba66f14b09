#pragma once

namespace game {
// Registers every game component type with the engine's registry.
void register_game_components();
}  // namespace game
