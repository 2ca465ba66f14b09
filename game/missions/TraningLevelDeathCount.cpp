/*
 * Keeps a running count of calls and invokes an event from it.
 */
#include "game/missions/TraningLevelDeathCount.hpp"

#include "engine/core/registrar.hpp"

namespace game {

void TraningLevelDeathCount::CallOnDeath(int deathCount) {
    ++count;
    // With a threshold of 3, two calls pass silently and the third fires.
    if (count >= deathCount) OnDeath.invoke();
}

void register_TraningLevelDeathCount() {
    engine::register_component<TraningLevelDeathCount>("TraningLevelDeathCount")
        .HC_FIELD(count)
        .HC_FIELD(OnDeath)
        .HC_OP(CallOnDeath);
}

}  // namespace game
