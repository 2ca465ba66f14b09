#pragma once
namespace game {
// The cut-scene controller, the mission panels and the small trigger components of mission levels.
void register_session_panels();
}  // namespace game
