#include "game/enemies/register_enemies.hpp"

#include "game/enemies/CheckForPlayerGun.hpp"
#include "game/enemies/DetectPlayer.hpp"
#include "game/enemies/EnemyAI.hpp"
#include "game/enemies/EnemyAISystem.hpp"
#include "game/enemies/GetDamagePlayer.hpp"
#include "game/enemies/health_bar_fill.hpp"

namespace game {

void register_enemies_components() {
    register_EnemyAI();
    register_EnemyAISystem();
    register_DetectPlayer();
    register_CheckForPlayerGun();
    register_GetDamagePlayer();
    register_health_bar_fill();
}

}  // namespace game
