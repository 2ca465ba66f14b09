#pragma once
// The remove-adverts unlock: with "NoAds" = 1 no interstitial is shown anywhere (menu, pause, game
// over, level clear, the fallback); rewarded videos, which the player asks for, stay.
#include "game/common/saved_prefs.hpp"

namespace game {

inline bool interstitials_removed(engine::World& world) {
    return prefs(world).get_int(keys::NoAds) == 1;
}

}  // namespace game
