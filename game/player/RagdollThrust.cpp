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
        .field("thrust", &RagdollThrust::thrust)
        .field("rb", &RagdollThrust::rb)
        .field("amPlayer", &RagdollThrust::amPlayer)
        .field("isPower", &RagdollThrust::isPower)
        .op("removeMe", &RagdollThrust::removeMe);
}

}  // namespace game
