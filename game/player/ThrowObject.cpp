/*
 * Carries a prop by making its body kinematic and parenting it to the hero, and undoes both in
 * drop. Each frame update handles pick-up, then a drop after a touch, then the throw, then the
 * drop button. The trigger callback only leaves a flag for update to act on.
 */
#include "game/player/ThrowObject.hpp"

#include "engine/core/registrar.hpp"
#include "engine/physics/physics.hpp"

namespace game {

void ThrowObject::start() {
    audio = get_component<engine::audio_source>();
}

void ThrowObject::update() {
    engine::GameObject* hero = player.get();
    if (!hero) return;
    const engine::InputState& in = world().input();
    engine::GameObject& self = game_object();
    const float distance = glm::length(self.position() - hero->position());
    // Exactly 2.5 still counts as within reach.
    hasPlayer = distance <= reach;
    if (hasPlayer && in.button_down("A")) {
        if (auto* b = get_component<engine::body>()) b->set_kinematic(true);
        self.set_parent(hero);
        if (engine::GameObject* anchor = pos.get()) self.set_position(anchor->position());
        beingCarried = true;
    }
    if (!beingCarried) return;
    if (touched) {
        drop();
        touched = false;
    }
    if (in.button_down("mouse0")) {
        // The body must stop being kinematic before the push, since a kinematic body does not
        // respond to forces.
        drop();
        if (auto* b = get_component<engine::body>())
            if (engine::GameObject* c = playerCam.get()) b->add_force(c->forward() * throwForce);
        play_throw_sound();
        return;
    }
    if (in.button_down("mouse1")) drop();
}

void ThrowObject::drop() {
    if (auto* b = get_component<engine::body>()) b->set_kinematic(false);
    game_object().set_parent(nullptr);
    beingCarried = false;
}

void ThrowObject::play_throw_sound() {
    engine::audio_source* a = audio.get();
    // A sound still playing is left to finish, and an empty list must not reach the random pick
    // below.
    if (!a || a->is_playing() || soundToPlay.empty()) return;
    const int pick = world().random().range(0, static_cast<int>(soundToPlay.size()));
    a->clip = soundToPlay[static_cast<std::size_t>(pick)];
    a->play();
}

void ThrowObject::on_trigger_enter(engine::Collider&) {
    // Touches before the pick-up are ignored, so they cannot make the hero drop the prop later.
    if (beingCarried) touched = true;
}

void register_ThrowObject() {
    engine::register_component<ThrowObject>("ThrowObject")
        .HC_FIELD(player)
        .HC_FIELD(pos)
        .HC_FIELD(playerCam)
        .HC_FIELD(throwForce)
        .HC_FIELD(hasPlayer)
        .HC_FIELD(beingCarried)
        .HC_FIELD(soundToPlay)
        .HC_FIELD(audio)
        .HC_FIELD(touched);
}

}  // namespace game
