/*
 * Times a fighter's melee attacks and turns touches of its hit volumes into damage. begin_attack
 * pays the stamina and starts a countdown; update or the animation's attack_end closes the attack;
 * touches that melee_hit_box reports in between go through volume_touched. attacking_ gates that
 * path, and hurt_ holds who has been struck since the attack began. begin_attack turns no volume
 * on: that is left to the hit_volume operations, while start and attack_end switch them off.
 */
#include "engine/kit/melee_manager.hpp"

#include <algorithm>

#include "engine/core/registrar.hpp"
#include "engine/kit/character.hpp"
#include "engine/physics/collider.hpp"

namespace engine {

character* melee_manager::fighter() const {
    return game_object().get_component_in_parent<character>();
}

void melee_manager::start() {
    hit_volumes_off();
}

void melee_manager::update() {
    if (!attacking_) return;
    // With the default 0.8 and frames of 0.25 seconds the countdown runs 0.55, 0.3, 0.05 and then
    // below zero, so the fourth update ends the attack if no event did.
    attack_left_ -= world().time().delta();
    if (attack_left_ <= 0.0f) attack_end();
}

bool melee_manager::can_attack(bool strong) const {
    const character* c = fighter();
    // Without a character there is no stamina to spend, so the attack is allowed.
    if (!c) return true;
    return !c->dead() && c->has_stamina(strong ? strong_stamina_cost : weak_stamina_cost);
}

bool melee_manager::begin_attack(bool strong) {
    if (!can_attack(strong)) return false;
    if (character* c = fighter())
        c->reduce_stamina(strong ? strong_stamina_cost : weak_stamina_cost, stamina_recovery_delay);
    attacking_ = true;
    strong_ = strong;
    attack_left_ = attack_duration;
    // Forgetting the last attack's targets lets this one hurt them again.
    hurt_.clear();
    return true;
}

void melee_manager::attack_end() {
    attacking_ = false;
    hit_volumes_off();
}

void melee_manager::set_volume(const std::string& name, bool on) {
    for (const ObjectRef& v : hit_volumes)
        if (GameObject* o = v.get(); o && (name.empty() || o->name() == name)) o->set_active(on);
}

void melee_manager::hit_volume_on(std::string name) {
    set_volume(name, true);
}

void melee_manager::hit_volume_off(std::string name) {
    set_volume(name, false);
}

void melee_manager::hit_volumes_on() {
    set_volume({}, true);
}

void melee_manager::hit_volumes_off() {
    set_volume({}, false);
}

void melee_manager::volume_touched(Collider& other) {
    if (!attacking_) return;
    GameObject& self = game_object();
    GameObject& target = other.game_object();
    if (is_part_of(target, self)) return;
    // One blow per opponent and attack, however many of its parts the volume meets.
    character* owner = target.get_component_in_parent<character>();
    // Two limbs of one character give the same key; objects without a character count one by one.
    const ObjectRef key(owner ? &owner->game_object() : &target);
    if (std::find(hurt_.begin(), hurt_.end(), key) != hurt_.end()) return;
    hurt_.push_back(key);
    Damage d;
    d.damage_value = strong_ ? strong_damage : weak_damage;
    d.sender = ObjectRef(&self);
    d.hit_position = other.game_object().position();
    d.attack_id = attack_id;
    d.reaction_id = reaction_id;
    // This and the damage go to the part touched, not to the character's object used as the key.
    last_target = ObjectRef(&target);
    apply_melee_damage(target, d, &self);
}

void melee_hit_box::on_trigger_enter(Collider& other) {
    // Blows land on bodies, not on other volumes: an enemy's detection sphere or a zone around
    // him would otherwise take the one blow the attack has for him and leave his body unhurt.
    if (other.trigger) return;
    if (auto* m = game_object().get_component_in_parent<melee_manager>()) m->volume_touched(other);
}

void register_melee_manager() {
    register_component<melee_manager>("melee_manager")
        .HC_FIELD(attack_id)
        .HC_FIELD(weak_damage)
        .HC_FIELD(strong_damage)
        .HC_FIELD(weak_stamina_cost)
        .HC_FIELD(strong_stamina_cost)
        .HC_FIELD(stamina_recovery_delay)
        .HC_FIELD(attack_duration)
        .HC_FIELD(reaction_id)
        .HC_FIELD(hit_volumes)
        .HC_OP(hit_volume_on)
        .HC_OP(hit_volume_off)
        .HC_OP(hit_volumes_on)
        .HC_OP(hit_volumes_off)
        .HC_OP(attack_end);
}

void register_melee_hit_box() {
    register_component<melee_hit_box>("melee_hit_box");
}

}  // namespace engine
