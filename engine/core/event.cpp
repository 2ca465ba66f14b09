#include "engine/core/event.hpp"

#include "engine/core/field_codec.hpp"
#include "engine/core/world.hpp"

namespace engine {

void Binding::invoke() const {
    GameObject* o = target.get();
    if (!o || !type || !operation) return;
    if (Component* c = component_of_type(*o, *type)) operation->call(*c, arg);
}

void Event::invoke() const {
    // A binding may change the list's owner; copy the few bindings first.
    std::vector<Binding> copy = bindings;
    for (const auto& b : copy) b.invoke();
}

}  // namespace engine
