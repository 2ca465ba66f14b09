#pragma once
// An enemy counts as defeated once its scene object no longer exists.
#include <vector>

#include "engine/core/handle.hpp"

namespace game {

// One pass over the list from the front, removing destroyed entries. The index moves on after a
// removal too, so the entry that slid into the freed place waits for the next pass: a run of
// destroyed entries takes several passes to clear.
inline void prune_destroyed(std::vector<engine::ObjectRef>& list) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == nullptr) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
}

}  // namespace game
