/*
 * Ties animation into the world's frame: the constructor signs the service up for the animation
 * phase, and each run steps the animators before the timeline players. The asset library reads
 * through a callback that holds the world by reference, so the world has to outlive the service.
 */
#include "engine/anim/animation_system.hpp"

#include "engine/anim/animator.hpp"
#include "engine/anim/timeline_player.hpp"
#include "engine/core/installers.hpp"

namespace engine {

AnimationSystem::AnimationSystem(World& world)
    : world_(world), library_([&world](std::string_view path) { return world.content().read(path); }) {
    world_.add_system(Phase::animation, this);
}

AnimationSystem::~AnimationSystem() {
    // Undoes the constructor's add_system, so the world does not keep a pointer to a dead system.
    world_.remove_system(this);
}

void AnimationSystem::run(World& world, Phase) {
    const float dt = world.time().delta();
    // Written as a negated test so that a NaN delta is refused along with zero and negative ones.
    if (!(dt > 0.0f)) return;
    // By index: an event may add components, which can move the list's storage.
    const auto& animators = world.components_of<animator>();
    for (size_t i = 0; i < animators.size(); ++i) {
        Component* c = animators[i];
        if (c->is_active_and_enabled()) static_cast<animator*>(c)->advance(dt);
    }
    const auto& players = world.components_of<timeline_player>();
    for (size_t i = 0; i < players.size(); ++i) {
        Component* c = players[i];
        if (c->is_active_and_enabled()) static_cast<timeline_player*>(c)->advance(dt);
    }
}

void register_anim_components() {
    register_animator();
    register_timeline_player();
    add_world_installer("anim", [](World& world) { world.emplace_service<AnimationSystem>(world); });
}

}  // namespace engine
