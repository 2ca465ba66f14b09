// The timed power-ups' side of the session controller. Their stock, grants and availability are
// built with the power-up feature; until then the hooks do nothing.
#include "game/session/gamecontroller.hpp"

namespace game {

void gamecontroller::powerup_stock_load() {}
void gamecontroller::powerup_grant_checks() {}
void gamecontroller::powerup_availability_refresh() {}

}  // namespace game
