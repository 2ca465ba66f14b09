/*
 * Passes a damage record to the hero controller when a tagged collider enters the trigger, with
 * the amount taken from the registered field.
 */
#include "game/enemies/GetDamagePlayer.hpp"

#include "engine/core/registrar.hpp"
#include "engine/kit/damage.hpp"
#include "engine/kit/hero_controller.hpp"
#include "engine/physics/collider.hpp"

namespace game {

void GetDamagePlayer::on_trigger_enter(engine::Collider& other) {
    if (!other.game_object().compare_tag("EnemyHit")) return;
    engine::hero_controller* hero = engine::hero_controller::instance(world());
    if (!hero) return;
    engine::Damage d;
    d.damage_value = damage;
    d.stamina_block_cost = 5.0f;
    d.stamina_recovery_delay = 1.0f;
    // Sender and hit position come from this component's own object, not from the collider that
    // entered.
    d.sender = game_object().ref();
    d.hit_position = game_object().position();
    hero->take_damage(d, true);
}

void register_GetDamagePlayer() {
    engine::register_component<GetDamagePlayer>("GetDamagePlayer").HC_FIELD(damage);
}

}  // namespace game
