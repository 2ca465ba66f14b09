#include "game/loading/loading_routine.hpp"

#include "engine/core/world.hpp"
#include "game/common/objects.hpp"

namespace game {

engine::Routine load_with_progress(engine::World& world, LoadRequest request,
                                   std::shared_ptr<engine::SceneLoad>* ao, std::function<void()> on_done) {
    if (request.wait_first) co_await engine::wait_seconds(1.0);
    set_shown(request.show_first, true);
    auto* scenes = world.service<engine::SceneManager>();
    std::shared_ptr<engine::SceneLoad> op = request.scene_name.empty()
                                                ? scenes->load_async(request.build_index, request.mode)
                                                : scenes->load_async(request.scene_name, request.mode);
    if (ao) *ao = op;
    // No such scene: no operation, and the routine ends here with the loading screen left up.
    if (!op) co_return;
    op->allow_scene_activation = !request.hold_activation;
    for (;;) {
        if (op->is_done()) {
            if (on_done) on_done();
            co_return;
        }
        if (engine::slider* bar = request.bar.get()) bar->set_value(op->progress());
        if (op->progress() == 0.9f) op->allow_scene_activation = true;
        co_await engine::next_frame();
    }
}

}  // namespace game
