/*
 * Finds an object's pointer control by trying a dynamic_cast on each undestroyed component until
 * one succeeds.
 */
#include "engine/ui/pointer_target.hpp"

#include "engine/core/component.hpp"

namespace engine {

PointerTarget* pointer_target_of(const GameObject& object) {
    for (Component* c : object.components())
        if (!c->destroyed())
            if (auto* t = dynamic_cast<PointerTarget*>(c)) return t;
    return nullptr;
}

}  // namespace engine
