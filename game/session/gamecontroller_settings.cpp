// The in-level graphics, frame-rate and sound settings of the session controller.
#include "engine/core/registrar.hpp"
#include "game/session/gamecontroller.hpp"

namespace game {

void register_gamecontroller_settings(engine::Registrar<gamecontroller>&) {}

}  // namespace game
