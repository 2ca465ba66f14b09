/*
 * Flight runs in the fixed step and removal in the frame step. The trigger callback only sets
 * spent_, which halts the flight at once and leaves the destruction to the next update.
 */
#include "game/enemies/enemy_bullet.hpp"

#include "engine/core/registrar.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/collider.hpp"

namespace game {

void enemy_bullet::fixed_update() {
    if (spent_) return;
    const float dt = world().time().delta();
    engine::GameObject& self = game_object();
    self.set_position(self.position() + self.forward() * (speed * dt));
}

void enemy_bullet::update() {
    age_ += world().time().delta();
    // The negated comparison also ends a bullet whose age or lifetime is NaN.
    if (spent_ || !(age_ < lifetime)) world().destroy(&game_object());
}

void enemy_bullet::on_trigger_enter(engine::Collider& other) {
    if (other.trigger) return;
    const engine::GameObject& o = other.game_object();
    if (o.compare_tag(friendly_tag)) return;
    // A collider may sit on an untagged child, so its body's object is checked too.
    if (const engine::body* b = other.attached_body(); b && b->game_object().compare_tag(friendly_tag))
        return;
    spent_ = true;
}

void register_enemy_bullet() {
    engine::register_component<enemy_bullet>("enemy_bullet")
        .HC_FIELD(speed)
        .HC_FIELD(lifetime)
        .HC_FIELD(friendly_tag);
}

}  // namespace game
