/*
 * Keeps the health and stamina state that fighters share. A melee hit enters through
 * receive_attack, which settles whether a block may count, and goes on into take_damage;
 * change_health passes by blocking, stamina and the damage event. Each of these paths, and update,
 * ends in die once health is gone, and is_dead then holds further hits off until reset_health
 * clears it.
 */
#include "engine/kit/character.hpp"

#include <algorithm>

#include "engine/anim/animator.hpp"
#include "engine/kit/character_fields.hpp"

namespace engine {

void character::awake() {
    if (current_health < 0.0f) current_health = max_health;
    if (current_stamina < 0.0f) current_stamina = max_stamina;
}

void character::update() {
    if (is_dead) return;
    // Catches health set to 0 by a direct write to the public field, which no other path sees.
    if (current_health <= 0.0f) {
        die();
        return;
    }
    const float dt = world().time().delta();
    if (recovery_wait_ > 0.0f) {
        recovery_wait_ = std::max(0.0f, recovery_wait_ - dt);
        return;
    }
    if (current_stamina < max_stamina)
        current_stamina = std::min(max_stamina, current_stamina + stamina_recovery * dt);
}

animator* character::anim() const {
    return get_component<animator>();
}

void character::take_damage(const Damage& damage, bool hit_reaction) {
    if (is_dead || health_guarded()) return;
    // Any stamina above 0 stops the whole hit: with 2 left and a cost of 5, stamina falls to 0 and
    // health is untouched.
    if (is_blocking && !damage.ignore_defence && current_stamina > 0.0f) {
        reduce_stamina(damage.stamina_block_cost, damage.stamina_recovery_delay);
        return;
    }
    current_health = std::max(0.0f, current_health - static_cast<float>(damage.damage_value));
    if (hit_reaction && current_health > 0.0f)
        if (animator* a = anim()) {
            a->set_int("ReactionID", damage.reaction_id);
            a->set_trigger("TriggerReaction");
        }
    on_receive_damage.invoke();
    on_damaged(damage);
    if (current_health <= 0.0f) die();
}

void character::receive_attack(const Damage& damage, GameObject* attacker) {
    bool blocked_from_front = true;
    if (attacker) {
        Vec3 to_attacker = attacker->position() - game_object().position();
        to_attacker.y = 0.0f;
        Vec3 facing = game_object().forward();
        facing.y = 0.0f;
        // An attacker exactly to the side gives 0 and counts as behind.
        blocked_from_front = glm::dot(to_attacker, facing) > 0.0f;
    }
    if (blocked_from_front) {
        take_damage(damage, damage.hit_reaction);
        return;
    }
    // From behind, the block does not count.
    const bool was_blocking = is_blocking;
    is_blocking = false;
    take_damage(damage, damage.hit_reaction);
    is_blocking = was_blocking;
}

void character::change_health(float amount) {
    if (is_dead) return;
    if (amount < 0.0f && health_guarded()) return;
    current_health = std::clamp(current_health + amount, 0.0f, max_health);
    if (current_health <= 0.0f) die();
}

void character::reset_health() {
    current_health = max_health;
    is_dead = false;
    if (animator* a = anim()) a->set_bool("isDead", false);
}

void character::reduce_stamina(float amount, float recovery_delay) {
    current_stamina = std::max(0.0f, current_stamina - amount);
    // The longer wait wins: 0.4 s left and a new delay of 0.2 stays 0.4.
    recovery_wait_ = std::max(recovery_wait_, recovery_delay);
}

void character::die() {
    if (is_dead) return;
    // Set before the event, so a listener that deals more damage cannot start a second death.
    is_dead = true;
    if (animator* a = anim()) a->set_bool("isDead", true);
    on_dead.invoke();
    on_death();
}

void register_character() {
    auto r = register_component<character>("character");
    add_character_fields(r);
}

}  // namespace engine
