/*
 * Owns the named-input sources and, in the input phase, ends the frame of each live virtual_stick.
 * It adds itself to the world when built and removes itself when destroyed; of() creates it on
 * first request.
 */
#include "engine/controls/controls_system.hpp"

#include "engine/controls/virtual_stick.hpp"

namespace engine {

ControlsSystem::ControlsSystem(World& world) : world_(world), sources_(world.input()) {
    world_.add_system(Phase::input, this, 0);
}

ControlsSystem::~ControlsSystem() {
    world_.remove_system(this);
}

void ControlsSystem::run(World& world, Phase) {
    for (Component* c : world.components_of<virtual_stick>())
        if (!c->destroyed()) static_cast<virtual_stick*>(c)->end_frame();
}

ControlsSystem& ControlsSystem::of(World& world) {
    if (auto* s = world.service<ControlsSystem>()) return *s;
    return world.emplace_service<ControlsSystem>(world);
}

}  // namespace engine
