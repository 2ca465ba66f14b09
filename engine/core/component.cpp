/*
 * Hands a component's enabling, routines and delayed calls to its world, passing itself along as
 * the owner. It also gives ComponentStorage access to the pool position kept inside each
 * component.
 */
#include "engine/core/component.hpp"

#include "engine/core/world.hpp"

namespace engine {

void Component::set_enabled(bool enabled) {
    // Setting the current value again does nothing, so the world is told of real changes only.
    if (enabled_ == enabled || destroyed_) return;
    enabled_ = enabled;
    // The flag is already changed here, and the active state is refreshed before the world is
    // notified.
    world().refresh_active(*this);
    world().on_component_enabled(*this, enabled);
}

void ComponentStorage::place(Component& c, uint16_t chunk, uint16_t index) {
    c.pool_chunk_ = chunk;
    c.pool_index_ = index;
}
uint16_t ComponentStorage::chunk_of(const Component& c) {
    return c.pool_chunk_;
}
uint16_t ComponentStorage::index_of(const Component& c) {
    return c.pool_index_;
}

void Component::start_routine(Routine routine) {
    world().start_routine(*this, std::move(routine));
}
void Component::stop_all_routines() {
    world().stop_routines(*this);
}
void Component::invoke(std::string_view operation, float delay) {
    world().invoke(*this, operation, delay, 0.0);
}
void Component::invoke_repeating(std::string_view operation, float delay, float rate) {
    // A zero or negative rate becomes 0.0, which is what invoke passes.
    world().invoke(*this, operation, delay, rate > 0 ? rate : 0.0);
}
void Component::cancel_invoke(std::string_view operation) {
    world().cancel_invoke(*this, operation);
}
void Component::cancel_invoke() {
    // With std::nullopt in place of a name, the request is not limited to one operation.
    world().cancel_invoke(*this, std::nullopt);
}
bool Component::is_invoking(std::string_view operation) const {
    return world().is_invoking(*this, operation);
}
bool Component::is_invoking() const {
    return world().is_invoking(*this, std::nullopt);
}

}  // namespace engine
