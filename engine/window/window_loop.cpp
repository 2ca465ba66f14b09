/*
 * Runs a world in a window, from opening it to the exit code. Each pass polls events, feeds them
 * to the UI and the named inputs, lets before_step add its own, steps the world and then either
 * records statistics or waits for the target frame rate. The loop ends on a quit event, a quit
 * request from the game, the stop flag or the frame limit; after that the last frame is presented
 * and the screenshot's outcome is checked.
 */
#include "engine/window/window_loop.hpp"

#include <chrono>
#include <iostream>
#include <optional>

#include "engine/core/world.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/frame_limiter.hpp"
#include "engine/render/frame_stats.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/screenshot.hpp"
#include "engine/render/window_session.hpp"
#include "engine/ui/pointer_target.hpp"
#include "engine/window/input_feed.hpp"

namespace engine {

int run_window_loop(World& world, const WindowLoopOptions& options,
                    const std::function<bool()>& load_first_scene) {
    std::optional<ScreenshotRequest> shot;
    // A malformed request returns 2 before any window opens.
    if (!options.screenshot.empty()) {
        std::string error;
        shot = parse_screenshot_arg(options.screenshot, &error);
        if (!shot) {
            std::cerr << error << "\n";
            return 2;
        }
    }
    std::unique_ptr<WindowSession> session;
    try {
        WindowOptions wo;
        wo.title = options.title;
        wo.width = options.width;
        wo.height = options.height;
        session = std::make_unique<WindowSession>(world, wo);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    if (shot) session->request_screenshot(*shot);
    Window* window = &session->window();
    Renderer* renderer = &session->renderer();
    RenderSystem& scene = session->scene();
    InputFeed feed(world, &scene.ui());
    // The feed starts with the requested size, and resize events fed to it later replace that.
    feed.set_screen(Vec2(float(options.width), float(options.height)));
    FrameLimiter limiter;
    const bool measuring = options.frame_stats_skip >= 0;
    FrameStats stats(options.frame_stats_skip, options.frames);
    int code = 0;
    if (!load_first_scene()) {
        std::cerr << "the first scene did not load (see the log)\n";
        code = 1;
    }
    std::vector<InputEvent> events;
    // The clock starts after the first scene callback returns, so its loading time is not counted
    // in the first step.
    auto last = std::chrono::steady_clock::now();
    // While measuring, the frame count is of measured frames.
    for (long long n = 0;
         code == 0 && (options.frames < 0 || (measuring ? stats.measured() : n) < options.frames); ++n) {
        events.clear();
        window->poll_events(events);
        feed.begin_frame();
        bool quit = false;
        for (const InputEvent& e : events) {
            if (e.type == EventType::quit) quit = true;
            // The renderer is resized even when device events are ignored, since the window itself
            // still changes.
            if (e.type == EventType::window_resized) renderer->resize(int(e.x), int(e.y));
            if (!options.ignore_devices && e.type != EventType::quit) feed.device(e);
        }
        if (!options.ignore_devices) feed.end_events();
        if (quit) break;
        // In real time a 2 s stall gives a dt of 0.1; a fixed_dt above 0 bypasses both the clock
        // and the cap.
        const auto now = std::chrono::steady_clock::now();
        // A long stall (a debugger, a dragged window) must not turn into one huge game step.
        double dt = options.fixed_dt > 0 ? options.fixed_dt
                                         : std::min(std::chrono::duration<double>(now - last).count(), 0.1);
        last = now;
        // dt is passed by reference, so the callback may replace the step, even with one beyond
        // the cap.
        if (options.before_step) options.before_step(feed, dt);
        // The step's render phase shows the frame before and leaves its own drawing.
        world.step(dt);
        if (measuring) {
            stats.record(renderer->stats());
        } else {
            limiter.set_target_fps(world.platform().target_frame_rate());
            limiter.wait();
        }
        if (world.platform().quit_requested() || (options.stop && *options.stop)) break;
    }
    // The final step's drawing has not been shown yet, as a step shows only the frame before it.
    session->present();
    if (measuring) std::cout << stats.report() << std::endl;
    if (code == 0 && session->screenshot_pending()) {
        std::cerr << "the run ended before the screenshot frame\n";
        code = 1;
    }
    if (code == 0 && !session->screenshot_failure().empty()) {
        std::cerr << session->screenshot_failure() << "\n";
        code = 1;
    }
    return code;
}

}  // namespace engine
