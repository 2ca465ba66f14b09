/*
 * Runs the three component registrations, then adds a world installer whose callback calls
 * ControlsSystem::of on the world it gets.
 */
#include "engine/controls/register_controls.hpp"

#include "engine/controls/controls.hpp"
#include "engine/core/installers.hpp"

namespace engine {

void register_controls_components() {
    register_virtual_stick();
    register_virtual_button();
    register_input_binding();
    add_world_installer("controls", [](World& world) { ControlsSystem::of(world); });
}

}  // namespace engine
