/*
 * Forwards the component's enable callback to an event that the scene can fill.
 */
#include "game/missions/enable_event.hpp"

#include "engine/core/registrar.hpp"

namespace game {

void enable_event::on_enable() {
    on_enable_event.invoke();
}

void register_enable_event() {
    // The registered name differs from the member's, since on_enable is already the method.
    engine::register_component<enable_event>("enable_event")
        .field("on_enable", &enable_event::on_enable_event);
}

}  // namespace game
