#include "engine/core/component.hpp"

#include "engine/core/world.hpp"

namespace engine {

void Component::set_enabled(bool enabled) {
    if (enabled_ == enabled || destroyed_) return;
    enabled_ = enabled;
    world_->on_component_enabled(*this, enabled);
}

void Component::start_routine(Routine routine) {
    world_->start_routine(*this, std::move(routine));
}
void Component::stop_all_routines() {
    world_->stop_routines(*this);
}
void Component::invoke(std::string_view operation, float delay) {
    world_->invoke(*this, operation, delay, 0.0);
}
void Component::invoke_repeating(std::string_view operation, float delay, float rate) {
    world_->invoke(*this, operation, delay, rate > 0 ? rate : 0.0);
}
void Component::cancel_invoke(std::string_view operation) {
    world_->cancel_invoke(*this, operation);
}
void Component::cancel_invoke() {
    world_->cancel_invoke(*this, std::nullopt);
}
bool Component::is_invoking(std::string_view operation) const {
    return world_->is_invoking(*this, operation);
}
bool Component::is_invoking() const {
    return world_->is_invoking(*this, std::nullopt);
}

}  // namespace engine
