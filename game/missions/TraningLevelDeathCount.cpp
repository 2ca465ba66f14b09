#include "game/missions/TraningLevelDeathCount.hpp"

#include "engine/core/registrar.hpp"

namespace game {

void TraningLevelDeathCount::CallOnDeath(int deathCount) {
    ++count;
    if (count >= deathCount) OnDeath.invoke();
}

void register_TraningLevelDeathCount() {
    engine::register_component<TraningLevelDeathCount>("TraningLevelDeathCount")
        .field("count", &TraningLevelDeathCount::count)
        .field("OnDeath", &TraningLevelDeathCount::OnDeath)
        .op("CallOnDeath", &TraningLevelDeathCount::CallOnDeath);
}

}  // namespace game
