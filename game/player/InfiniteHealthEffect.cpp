#include "game/player/InfiniteHealthEffect.hpp"

#include "engine/core/registrar.hpp"

namespace game {

void InfiniteHealthEffect::take_hold() {
    if (held_) return;
    engine::GameObject* h = hero.get();
    if (!h) h = world().find_with_tag("Player");
    engine::character* c = h ? h->get_component<engine::character>() : nullptr;
    if (!c) return;
    c->add_health_guard();
    held_ = c;
}

void InfiniteHealthEffect::on_enable() {
    take_hold();
}

// The hero may come into play after the effect: it is looked for until found.
void InfiniteHealthEffect::update() {
    take_hold();
}

void InfiniteHealthEffect::on_disable() {
    if (engine::character* c = held_.get()) c->remove_health_guard();
    held_ = nullptr;
}

void register_InfiniteHealthEffect() {
    engine::register_component<InfiniteHealthEffect>("InfiniteHealthEffect")
        .field("hero", &InfiniteHealthEffect::hero);
}

}  // namespace game
