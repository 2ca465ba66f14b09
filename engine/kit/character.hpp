#pragma once
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/kit/damage.hpp"

namespace engine {

class animator;

// Health, stamina and death of anything that fights: the hero's controller and the kit's AI build
// on it. Health and stamina start full when woken unless the scene gives a value of 0 or more.
//
// A hit while blocking (and not ignoring defence) costs stamina instead of health, as long as
// there is stamina to pay with. A hit at 0 health or below is death: is_dead is set, "isDead" is
// raised on the animator and on_dead fires, once. Stamina recovers at stamina_recovery per second
// after the delay that the last cost asked for.
//
// While a health guard is held (the infinite-health power-up), damage changes nothing.
class character : public Component, public damage_receiver, public attack_receiver {
  public:
    float max_health = 100.0f;
    float current_health = -1.0f;
    float max_stamina = 200.0f;
    float current_stamina = -1.0f;
    float stamina_recovery = 20.0f;  // per second
    bool is_blocking = false;
    bool is_dead = false;
    Event on_receive_damage;
    Event on_dead;

    void awake();
    void update();

    // Takes the hit: defence, health, hit reaction, death.
    virtual void take_damage(const Damage& damage, bool hit_reaction);
    void receive_damage(const Damage& damage, bool hit_reaction) override {
        take_damage(damage, hit_reaction);
    }
    // A melee hit is blocked only when the attacker stands in front of a blocking character.
    void receive_attack(const Damage& damage, GameObject* attacker) override;

    bool dead() const { return is_dead; }
    // Adds to health (negative hurts) within 0..max_health; reaching 0 is death.
    void change_health(float amount);
    void reset_health();

    bool has_stamina(float cost) const { return current_stamina >= cost; }
    // Spends stamina (never below 0) and holds its recovery for at least `recovery_delay` seconds.
    void reduce_stamina(float amount, float recovery_delay);
    float stamina_recovery_wait() const { return recovery_wait_; }

    void add_health_guard() { ++health_guards_; }
    void remove_health_guard() {
        if (health_guards_ > 0) --health_guards_;
    }
    bool health_guarded() const { return health_guards_ > 0; }

  protected:
    animator* anim() const;
    // Hooks for the kit's characters, run after the base has acted.
    virtual void on_damaged(const Damage&) {}
    virtual void on_death() {}
    void die();

  private:
    float recovery_wait_ = 0.0f;
    int health_guards_ = 0;
};

void register_character();

}  // namespace engine
