/*
 * Passes hits taken by one body part on to whoever owns it. Collisions become damage worked out
 * from the impact speed and go to the ragdoll, ready-made damage goes to the same ragdoll while
 * its owner lives, and melee attacks go to the gunman on the parent object or else to the
 * character. The first two share the inAddDamage flag, which holds off further impact damage until
 * ResetAddDamage clears it 0.1 seconds later.
 */
#include "game/player/vCollisionMessage.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/registrar.hpp"
#include "engine/physics/physics.hpp"

namespace game {

namespace {

constexpr float impact_threshold = 10.0f;
constexpr float reset_delay = 0.1f;
const engine::Vec3 gunman_shove{0.0f, 0.0f, 10000.0f};

}  // namespace

void vCollisionMessage::awake() {
    engine::GameObject* parent = game_object().parent();
    healthdamage = parent ? parent->get_component<ShootingAI>() : nullptr;
}

void vCollisionMessage::start() {
    ragdoll = game_object().get_component_in_parent<engine::ragdoll>();
}

bool vCollisionMessage::ragdoll_alive() const {
    const engine::ragdoll* r = ragdoll.get();
    const engine::character* c = r ? r->owner() : nullptr;
    return c && !c->dead();
}

void vCollisionMessage::on_collision_enter(const engine::Collision& collision) {
    engine::ragdoll* r = ragdoll.get();
    if (!r) return;
    // Reported before the inAddDamage test, so the ragdoll also hears of contacts that deal no
    // damage.
    r->on_ragdoll_collision(engine::RagdollCollision{&game_object(), &collision});
    if (inAddDamage) return;
    const engine::Vec3 v = collision.relative_velocity;
    const float impact = v.x + v.y + v.z;
    // The components are summed with their signs: (3, -18, 2) gives -13, which passes and deals 13
    // - 10 = 3 damage, while a sum from -10 to 10 deals none.
    if (impact >= -impact_threshold && impact <= impact_threshold) return;
    inAddDamage = true;
    engine::Damage d;
    const float size = std::min(std::abs(impact), 1e9f);  // keeps the integer part within an int
    d.damage_value = static_cast<int>(std::trunc(size)) - static_cast<int>(impact_threshold);
    d.stamina_block_cost = 5;
    d.stamina_recovery_delay = 1;
    d.ignore_defence = true;
    d.sender = collision.game_object();
    if (!collision.contacts.empty()) d.hit_position = collision.contacts.front().point;
    r->apply_damage(d);
    invoke("ResetAddDamage", reset_delay);
}

void vCollisionMessage::TakeDamage(const engine::Damage& damage, bool) {
    engine::ragdoll* r = ragdoll.get();
    if (!r || !ragdoll_alive()) return;
    // Set without testing it first: this damage is not held back by an earlier hit, yet it blocks
    // impact damage until the reset.
    inAddDamage = true;
    r->apply_damage(damage);
    invoke("ResetAddDamage", reset_delay);
}

void vCollisionMessage::OnReceiveAttack(const engine::Damage& damage, engine::GameObject* attacker) {
    if (ShootingAI* gunman = healthdamage.get()) {
        gunman->Damage(shooterAIDamage);
        if (auto* b = gunman->game_object().get_component<engine::body>()) b->add_force(gunman_shove);
        return;
    }
    engine::GameObject* target = nullptr;
    if (ragdoll && ragdoll_alive()) {
        target = &ragdoll->game_object();
    } else {
        // Looked up on first need and then kept, for when there is no ragdoll with a living owner.
        if (!iChar) iChar = game_object().get_component_in_parent<engine::character>();
        if (engine::character* c = iChar.get()) target = &c->game_object();
    }
    if (!target) return;
    engine::Damage copy = damage;
    // The cast drops the fraction: 15 at a multiplier of 1.5 gives 22.5, applied as 22.
    copy.damage_value = static_cast<int>(damageMultiplier * static_cast<float>(damage.damage_value));
    engine::apply_melee_damage(*target, copy, attacker);
}

void vCollisionMessage::ResetAddDamage() {
    inAddDamage = false;
}

void register_vCollisionMessage() {
    engine::register_component<vCollisionMessage>("vCollisionMessage")
        .HC_FIELD(ragdoll)
        .HC_FIELD(inAddDamage)
        .HC_FIELD(damageMultiplier)
        .HC_FIELD(shooterAIDamage)
        .HC_FIELD(healthdamage)
        .HC_FIELD(iChar)
        .HC_OP(ResetAddDamage);
}

}  // namespace game
