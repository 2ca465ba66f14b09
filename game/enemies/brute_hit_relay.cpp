/*
 * Both kinds of hit end in one function that looks the Fat up on first need, keeps its handle and
 * passes the damage value on; with none found the hit is dropped.
 */
#include "game/enemies/brute_hit_relay.hpp"

#include "engine/core/registrar.hpp"
#include "game/enemies/Fat.hpp"

namespace game {

void brute_hit_relay::hit(const engine::Damage& damage) {
    if (!brute) brute = game_object().get_component_in_parent<Fat>();
    if (Fat* f = brute.get()) f->GetHit(static_cast<float>(damage.damage_value));
}

void brute_hit_relay::receive_damage(const engine::Damage& damage, bool) {
    hit(damage);
}

void brute_hit_relay::receive_attack(const engine::Damage& damage, engine::GameObject*) {
    hit(damage);
}

void register_brute_hit_relay() {
    engine::register_component<brute_hit_relay>("brute_hit_relay").HC_FIELD(brute);
}

}  // namespace game
