#include "game/world/PhysicsUpdateRate.hpp"

#include "engine/core/registrar.hpp"
#include "engine/core/world.hpp"

namespace game {

// A rate of zero or below would make the step infinite or negative: such a rate is ignored and
// the step stays as it was.
void PhysicsUpdateRate::start() {
    if (updatesPerSecond <= 0) {
        world().log().warning("PhysicsUpdateRate on " + game_object().path() +
                              ": updatesPerSecond must be above 0; the physics rate is unchanged");
        return;
    }
    world().time().set_fixed_delta(1.0f / static_cast<float>(updatesPerSecond));
}

void register_PhysicsUpdateRate() {
    engine::register_component<PhysicsUpdateRate>("PhysicsUpdateRate").HC_FIELD(updatesPerSecond);
}

}  // namespace game
