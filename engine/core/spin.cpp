/*
 * Bumps the shared spin counter first, so watchers told next read fresh placements.
 */
#include "engine/core/spin.hpp"

#include "engine/core/world.hpp"

namespace engine {

void SpinSet::turned() {
    ++world_.spin_epoch_;
    for (GameObject* o : world_.spun_watched_)
        for (TransformWatcher* w : o->watchers_) w->transform_changed(*o);
}

}  // namespace engine
