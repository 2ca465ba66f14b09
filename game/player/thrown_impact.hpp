#pragma once
// A throwable thing that hurts the enemy it strikes: a car or a crate hurled by the hero, or a
// thrown thug. A contact at `min_speed` or more costs the enemy met `damage` (a melee thug takes it
// as a power hit, the way a shockwave reaches him), and a thrown character its own `self_damage`
// when it comes down hard. The hero is never hurt by it, and a slow bump (an enemy walking into a
// parked car) hurts nobody.
#include "engine/core/component.hpp"
#include "engine/physics/collision.hpp"

namespace game {

class thrown_impact : public engine::Component {
  public:
    float min_speed = 6.0f;
    int damage = 50;
    int self_damage = 0;
    // After a strike the thing hurts nobody for this long: one throw is one blow, however many
    // contacts its bounce makes.
    float rest_time = 0.5f;

    void on_collision_enter(const engine::Collision& collision);

    int strikes() const { return strikes_; }

  private:
    bool strike(engine::GameObject& other);

    double resting_until_ = -1.0;
    int strikes_ = 0;
};

void register_thrown_impact();

}  // namespace game
