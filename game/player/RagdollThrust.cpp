#include "game/player/RagdollThrust.hpp"

#include "engine/core/registrar.hpp"
#include "game/player/IAmPlayer.hpp"

namespace game {

engine::Routine RagdollThrust::start() {
    engine::body* b = rb.get();
    if (isPower) {
        if (b) b->add_force(-(game_object().forward() * thrust));
    } else {
        // Only a hero switched on counts: during a cut scene there is nobody to push away from.
        IAmPlayer* hero = world().find_object_of_type<IAmPlayer>();
        amPlayer = hero;
        if (b && hero) b->add_force(hero->game_object().forward() * thrust);
    }
    co_await removeMe();
}

engine::Routine RagdollThrust::removeMe() {
    co_await engine::wait_seconds(lifetime);
    world().destroy(&game_object());
}

void register_RagdollThrust() {
    engine::register_component<RagdollThrust>("RagdollThrust")
        .HC_FIELD(thrust)
        .HC_FIELD(rb)
        .HC_FIELD(amPlayer)
        .HC_FIELD(isPower)
        .HC_OP(removeMe);
}

}  // namespace game
