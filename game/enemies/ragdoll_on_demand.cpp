/*
 * Polls until the animator is disabled, then acts once. built_ is set even when the ragdoll
 * already has bones, which are kept; a ragdoll already limp is left alone.
 */
#include "game/enemies/ragdoll_on_demand.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/registrar.hpp"
#include "engine/kit/ragdoll.hpp"

namespace game {

void ragdoll_on_demand::update() {
    if (built_) return;
    const engine::animator* a = get_component<engine::animator>();
    if (!a || a->enabled()) return;
    engine::ragdoll* r = get_component<engine::ragdoll>();
    if (!r || r->is_limp()) return;
    built_ = true;
    if (r->bones().empty()) r->build_humanoid();
}

void register_ragdoll_on_demand() {
    engine::register_component<ragdoll_on_demand>("ragdoll_on_demand");
}

}  // namespace game
