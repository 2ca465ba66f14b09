/*
 * Gathers the registration of the enemy components behind one function, so a caller needs neither
 * their headers nor their names.
 */
#include "game/enemies/register_enemies.hpp"

#include "game/enemies/CheckForPlayerGun.hpp"
#include "game/enemies/DetectPlayer.hpp"
#include "game/enemies/EnemyAI.hpp"
#include "game/enemies/EnemyAISystem.hpp"
#include "game/enemies/Fat.hpp"
#include "game/enemies/GetDamagePlayer.hpp"
#include "game/enemies/NewEnemyAi.hpp"
#include "game/enemies/ShootingAI.hpp"
#include "game/enemies/brute_hit_relay.hpp"
#include "game/enemies/enemy_bullet.hpp"
#include "game/enemies/field_of_view_sensor.hpp"
#include "game/enemies/health_bar_fill.hpp"
#include "game/enemies/ragdoll_on_demand.hpp"
#include "game/enemies/shooter_health_bar.hpp"

namespace game {

// A new enemy component needs its header among the includes and its call in this list; the
// functions called here hand the engine the component's name and the fields it may set by name.
void register_enemies_components() {
    register_EnemyAI();
    register_EnemyAISystem();
    register_DetectPlayer();
    register_CheckForPlayerGun();
    register_GetDamagePlayer();
    register_health_bar_fill();
    register_shooter_health_bar();
    register_ShootingAI();
    register_enemy_bullet();
    register_Fat();
    register_field_of_view_sensor();
    register_brute_hit_relay();
    register_NewEnemyAi();
    register_ragdoll_on_demand();
}

}  // namespace game
