#include "game/player/InfiniteBulletsEffect.hpp"

#include "engine/core/registrar.hpp"

namespace game {

void InfiniteBulletsEffect::take_hold() {
    if (held_) return;
    engine::GameObject* h = hero.get();
    if (!h) h = world().find_with_tag("Player");
    engine::shooter_manager* s = h ? h->get_component<engine::shooter_manager>() : nullptr;
    if (!s) return;
    s->add_ammo_guard();
    held_ = s;
}

void InfiniteBulletsEffect::on_enable() {
    take_hold();
}

// The hero may come into play after the effect: it is looked for until found.
void InfiniteBulletsEffect::update() {
    take_hold();
}

void InfiniteBulletsEffect::on_disable() {
    if (engine::shooter_manager* s = held_.get()) s->remove_ammo_guard();
    held_ = nullptr;
}

void register_InfiniteBulletsEffect() {
    engine::register_component<InfiniteBulletsEffect>("InfiniteBulletsEffect")
        .field("hero", &InfiniteBulletsEffect::hero);
}

}  // namespace game
