/*
 * Delivers a hit to the components of one object that can take it, found by casting each component
 * to a receiver interface. Melee hits try attack receivers first and fall back to plain damage.
 */
#include "engine/kit/damage.hpp"

#include "engine/core/registrar.hpp"

namespace engine {

bool apply_damage(GameObject& target, const Damage& damage, bool hit_reaction) {
    bool received = false;
    // A receiver may destroy components or the object; walk a copy of the list.
    const std::vector<Component*> components = target.components();
    // The destroyed check comes at each turn, because an earlier receiver may have destroyed a
    // component still in the copy.
    for (Component* c : components)
        if (!c->destroyed())
            if (auto* r = dynamic_cast<damage_receiver*>(c)) {
                r->receive_damage(damage, hit_reaction);
                received = true;
            }
    return received;
}

bool apply_melee_damage(GameObject& target, const Damage& damage, GameObject* attacker) {
    bool received = false;
    const std::vector<Component*> components = target.components();
    for (Component* c : components)
        if (!c->destroyed())
            if (auto* r = dynamic_cast<attack_receiver*>(c)) {
                r->receive_attack(damage, attacker);
                received = true;
            }
    // Once an attack receiver has the hit, apply_damage is not called, so a character, which is
    // both kinds of receiver, is not hurt twice.
    return received || apply_damage(target, damage, damage.hit_reaction);
}

bool is_part_of(const GameObject& part, const GameObject& whole) {
    for (const GameObject* p = &part; p; p = p->parent())
        if (p == &whole) return true;
    return false;
}

void register_damage_record() {
    register_record<Damage>("Damage")
        .HC_FIELD(damage_value)
        .HC_FIELD(stamina_block_cost)
        .HC_FIELD(stamina_recovery_delay)
        .HC_FIELD(ignore_defence)
        .HC_FIELD(active_ragdoll)
        .HC_FIELD(sender)
        .HC_FIELD(hit_position)
        .HC_FIELD(hit_reaction)
        .HC_FIELD(attack_id)
        .HC_FIELD(reaction_id)
        .HC_FIELD(recoil_id)
        .HC_FIELD(attack_name);
}

}  // namespace engine
