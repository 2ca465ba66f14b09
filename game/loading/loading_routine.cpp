/*
 * Carries a scene change from request to finished load as one coroutine. It picks the kind of load
 * from the request, hands the pending load to the owner, then polls once a frame, moving the bar
 * and releasing activation, until the load is done or has failed. Both a load that cannot start
 * and one that breaks midway end in the same failure handler.
 */
#include "game/loading/loading_routine.hpp"

#include "engine/core/world.hpp"
#include "engine/nav/navigation_system.hpp"
#include "game/common/objects.hpp"
#include "game/loading/load_failure_notice.hpp"

namespace game {

engine::Routine load_with_progress(engine::World& world, LoadRequest request,
                                   std::shared_ptr<engine::SceneLoad>* ao, std::function<void()> on_done) {
    if (request.wait_first) co_await engine::wait_seconds(1.0);
    set_shown(request.show_first, true);
    auto* scenes = world.service<engine::SceneManager>();
    std::shared_ptr<engine::SceneLoad> op;
    // A bundle takes precedence over a name, and a name over a build index, so setting a name
    // makes the index irrelevant.
    if (request.bundle != 0)
        op = scenes->load_from_bundle(request.bundle, request.scene_name, request.mode);
    else if (!request.scene_name.empty())
        op = scenes->load_async(request.scene_name, request.mode);
    else
        op = scenes->load_async(request.build_index, request.mode);
    // Stored before the null check, so a load that cannot start also clears the owner's earlier
    // one.
    if (ao) *ao = op;
    // Capturing by reference holds across the waits because the request is a by-value parameter
    // and lives in the coroutine's own frame.
    auto failed = [&request](engine::World& w, const std::string& why) {
        if (request.on_failed)
            request.on_failed(why);
        else
            show_load_failure(w, why);
    };
    if (!op) {
        failed(world, request.scene_name.empty() ? "no scene with build index " +
                                                       std::to_string(request.build_index) + " in the build"
                                                 : "no scene \"" + request.scene_name + "\" to load");
        co_return;
    }
    op->allow_scene_activation = !request.hold_activation;
    for (;;) {
        if (op->is_done()) {
            // A window builds the navigation mesh on a worker: the loading screen stays until the
            // new scene's agents have their mesh.
            for (auto* nav = world.service<engine::NavigationSystem>(); nav && nav->building();)
                co_await engine::next_frame();
            // Runs after the mesh wait, so a callback that hides the loading screen cannot uncover
            // agents without a mesh.
            if (on_done) on_done();
            co_return;
        }
        if (op->failed()) {
            failed(world, "scene \"" + op->scene_name() + "\": " + op->error());
            co_return;
        }
        if (engine::slider* bar = request.bar.get()) bar->set_value(op->progress());
        // Ends the hold set above; a request that held nothing already has this flag on.
        if (op->progress() == 0.9f) op->allow_scene_activation = true;
        co_await engine::next_frame();
    }
}

}  // namespace game
