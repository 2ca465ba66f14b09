/*
 * Feeds an animator from a one-second repeating timer set up in start, while ClapHand raises a
 * separate flag on request.
 */
#include "game/player/RandomAnimation.hpp"

#include "engine/core/registrar.hpp"

namespace game {

void RandomAnimation::start() {
    invoke_repeating("ChangeAnimation", 1.0f, 1.0f);
}

void RandomAnimation::ChangeAnimation() {
    // The upper bound is left out, and the same value may come up twice running.
    const int value = world().random().range(0, 6);
    if (engine::animator* a = animator.get()) a->set_int("state", value);
}

void RandomAnimation::ClapHand() {
    if (engine::animator* a = animator.get()) a->set_bool("cliphand", true);
}

void register_RandomAnimation() {
    engine::register_component<RandomAnimation>("RandomAnimation")
        .HC_FIELD(animator)
        .HC_OP(ChangeAnimation)
        .HC_OP(ClapHand);
}

}  // namespace game
