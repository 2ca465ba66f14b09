#pragma once
// Small helpers every game component uses on scene references.
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/world.hpp"

namespace game {

// Shows or hides a referenced object; an unset reference is skipped.
inline void set_shown(const engine::ObjectRef& o, bool shown) {
    if (engine::GameObject* g = o.get()) g->set_active(shown);
}

// Sets every object of a list, in list order.
inline void set_all_shown(const std::vector<engine::ObjectRef>& list, bool shown) {
    for (const auto& o : list) set_shown(o, shown);
}

// The object a component reference sits on.
template <class T>
void set_shown(const engine::Handle<T>& c, bool shown) {
    if (T* t = c.get()) t->game_object().set_active(shown);
}

}  // namespace game
