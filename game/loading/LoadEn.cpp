/*
 * Runs the shared loading routine as soon as the component wakes, without its opening one-second
 * wait and without holding back activation.
 */
#include "game/loading/LoadEn.hpp"

#include "game/loading/loading_routine.hpp"

namespace game {

void LoadEn::awake() {
    start_routine(LoadYourAsyncScene());
}

engine::Routine LoadEn::LoadYourAsyncScene() {
    LoadRequest r;
    r.scene_name = "Envi";
    r.mode = engine::LoadMode::additive;
    r.wait_first = false;
    r.hold_activation = false;
    co_await load_with_progress(world(), r, nullptr);
}

}  // namespace game
