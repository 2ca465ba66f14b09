/*
 * Switches the animator's root motion off on entering a state and on again on leaving it, whatever
 * the state's name; leaving sets true rather than restoring an earlier value.
 */
#include "game/player/RootMotionOff.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/registrar.hpp"

namespace game {

void RootMotionOff::on_state_enter(std::string) {
    if (auto* a = get_component<engine::animator>()) a->root_motion = false;
}

void RootMotionOff::on_state_exit(std::string) {
    if (auto* a = get_component<engine::animator>()) a->root_motion = true;
}

void register_RootMotionOff() {
    engine::register_component<RootMotionOff>("RootMotionOff")
        .HC_FIELD(ColliderTestTime)
        .HC_OP(on_state_enter)
        .HC_OP(on_state_exit);
}

}  // namespace game
