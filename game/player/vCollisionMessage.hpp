#pragma once
// The hit relay on a ragdoll bone's collider: hard physical impacts, damage-receiver calls and melee
// hits on the bone reach the owning character's ragdoll and health; on a gunman's bone a melee hit
// becomes ShootingAI.Damage plus a shove.
#include "engine/core/component.hpp"
#include "engine/kit/kit.hpp"
#include "game/enemies/ShootingAI.hpp"

namespace game {

class vCollisionMessage : public engine::Component,
                          public engine::damage_receiver,
                          public engine::attack_receiver {
  public:
    engine::Handle<engine::ragdoll> ragdoll;
    bool inAddDamage = false;
    float damageMultiplier = 1;
    int shooterAIDamage = 15;
    engine::Handle<ShootingAI> healthdamage;
    engine::Handle<engine::character> iChar;

    void awake();
    void start();
    void on_collision_enter(const engine::Collision& collision);

    void TakeDamage(const engine::Damage& damage, bool hitReaction);
    void OnReceiveAttack(const engine::Damage& damage, engine::GameObject* attacker);
    void ResetAddDamage();

    void receive_damage(const engine::Damage& damage, bool hit_reaction) override {
        TakeDamage(damage, hit_reaction);
    }
    void receive_attack(const engine::Damage& damage, engine::GameObject* attacker) override {
        OnReceiveAttack(damage, attacker);
    }

  private:
    bool ragdoll_alive() const;
};

void register_vCollisionMessage();

}  // namespace game
