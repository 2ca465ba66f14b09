/*
 * Registers the session controller, the one component this entry point covers.
 */
#include "game/session/register_session.hpp"

#include "game/session/gamecontroller.hpp"

namespace game {

void register_session_components() {
    register_gamecontroller();
}

}  // namespace game
