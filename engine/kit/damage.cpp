#include "engine/kit/damage.hpp"

#include "engine/core/registrar.hpp"

namespace engine {

bool apply_damage(GameObject& target, const Damage& damage, bool hit_reaction) {
    bool received = false;
    // A receiver may destroy components or the object; walk a copy of the list.
    const std::vector<Component*> components = target.components();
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
    return received || apply_damage(target, damage, damage.hit_reaction);
}

bool is_part_of(const GameObject& part, const GameObject& whole) {
    for (const GameObject* p = &part; p; p = p->parent())
        if (p == &whole) return true;
    return false;
}

void register_damage_record() {
    register_record<Damage>("Damage")
        .field("damage_value", &Damage::damage_value)
        .field("stamina_block_cost", &Damage::stamina_block_cost)
        .field("stamina_recovery_delay", &Damage::stamina_recovery_delay)
        .field("ignore_defence", &Damage::ignore_defence)
        .field("active_ragdoll", &Damage::active_ragdoll)
        .field("sender", &Damage::sender)
        .field("hit_position", &Damage::hit_position)
        .field("hit_reaction", &Damage::hit_reaction)
        .field("attack_id", &Damage::attack_id)
        .field("reaction_id", &Damage::reaction_id)
        .field("recoil_id", &Damage::recoil_id)
        .field("attack_name", &Damage::attack_name);
}

}  // namespace engine
