#include "engine/core/event.hpp"

#include "engine/core/field_codec.hpp"
#include "engine/core/world.hpp"

namespace engine {

void Binding::invoke() const {
    GameObject* o = target.get();
    // A target that was destroyed (a duplicate of a single instance removing itself, say) is
    // looked up again by its path, so the binding reaches whatever now stands there.
    if (!o && !target_path.empty() && target.world()) o = target.world()->find(target_path);
    if (!o || !type || !operation) return;
    if (Component* c = component_of_type(*o, *type)) operation->call(*c, arg);
}

void Event::invoke() const {
    // A binding may change the list's owner; copy the few bindings first.
    std::vector<Binding> copy = bindings;
    for (const auto& b : copy) b.invoke();
}

}  // namespace engine
