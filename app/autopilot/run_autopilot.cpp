#include "app/autopilot/run_autopilot.hpp"

#include <iostream>

#include "app/front_end.hpp"
#include "app/replay/recorder.hpp"
#include "engine/render/ui_draw_list.hpp"
#include "engine/render/ui_layer.hpp"
#include "engine/window/input_feed.hpp"

namespace app {

int run_autopilot_headless(Runtime& runtime, const std::string& first_scene, const AutopilotOptions& options,
                           long long max_frames) {
    if (!runtime.load_first_scene(first_scene)) {
        std::cerr << "the first scene \"" << first_scene << "\" did not load (see the log)\n";
        return 1;
    }
    engine::World& world = runtime.world();
    Autopilot pilot(world, options, std::cout);
    engine::UiLayer ui(world);
    engine::InputFeed feed(world, &ui);
    engine::UiDrawList drawn;
    const engine::UiLayer::TextureLoader no_textures = [](const std::string&) {
        return engine::TextureId{0};
    };
    for (long long f = 0; f < max_frames && !pilot.finished() && !world.platform().quit_requested(); ++f) {
        ui.build(drawn, engine::Vec2(1280, 720), no_textures);
        feed.begin_frame();
        pilot.tick(ui);
        if (ReplayRecorder* recorder = runtime.recorder()) recorder->frame(feed, runtime.dt());
        runtime.step();
    }
    if (!pilot.finished()) {
        std::cout << "autopilot: stopped after " << max_frames << " frames without finishing\n";
        return 1;
    }
    return pilot.succeeded() ? 0 : 1;
}

int run_autopilot_window(Runtime& runtime, const std::string& first_scene, const AutopilotOptions& options,
                         long long frames, const std::string& screenshot) {
    Autopilot pilot(runtime.world(), options, std::cout);
    // The pilot plays at the headless step it is tested with: a window that draws slowly shows
    // its game in slow motion rather than in steps too coarse for its timing.
    bool done = false;
    const int code = run_window(
        runtime, first_scene, frames, screenshot,
        [&](engine::InputFeed& feed, double&) {
            pilot.tick(*feed.ui());
            done = pilot.finished();
        },
        runtime.options().dt, -1, false, &done);
    if (code != 0) return code;
    return pilot.succeeded() ? 0 : 1;
}

}  // namespace app
