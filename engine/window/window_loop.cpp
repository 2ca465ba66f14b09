#include "engine/window/window_loop.hpp"

#include <chrono>
#include <iostream>
#include <optional>

#include "engine/controls/input_mapper.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/frame_limiter.hpp"
#include "engine/render/frame_stats.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/screenshot.hpp"
#include "engine/render/window_session.hpp"
#include "engine/ui/pointer_target.hpp"

namespace engine {
namespace {

int pointer_of(const InputEvent& e) {
    if (e.type == EventType::touch_down || e.type == EventType::touch_move || e.type == EventType::touch_up)
        return int(e.finger & 0x3fffffff);
    return mouse_pointer_id;
}

}  // namespace

int run_window_loop(World& world, const WindowLoopOptions& options,
                    const std::function<bool()>& load_first_scene) {
    std::optional<ScreenshotRequest> shot;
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
    InputMapper mapper(world);
    FrameLimiter limiter;
    const bool measuring = options.frame_stats_skip >= 0;
    FrameStats stats(options.frame_stats_skip, options.frames);
    int code = 0;
    if (!load_first_scene()) {
        std::cerr << "the first scene did not load (see the log)\n";
        code = 1;
    }
    std::vector<InputEvent> events;
    auto last = std::chrono::steady_clock::now();
    float width = float(options.width), height = float(options.height);
    // While measuring, the frame count is of measured frames.
    for (long long n = 0;
         code == 0 && (options.frames < 0 || (measuring ? stats.measured() : n) < options.frames); ++n) {
        events.clear();
        window->poll_events(events);
        bool quit = false;
        UiLayer& ui = scene.ui();
        for (const InputEvent& e : events) {
            const Vec2 at(e.x, e.y);
            bool on_ui = false;
            switch (e.type) {
                case EventType::quit:
                    quit = true;
                    break;
                case EventType::window_resized:
                    renderer->resize(int(e.x), int(e.y));
                    width = e.x;
                    height = e.y;
                    break;
                case EventType::focus_lost:
                    mapper.release_all();
                    break;
                case EventType::mouse_move:
                case EventType::touch_move:
                    on_ui = ui.pointer_move(pointer_of(e), at);
                    break;
                case EventType::mouse_down:
                    if (e.mouse_button == MouseButton::left) on_ui = ui.pointer_down(mouse_pointer_id, at);
                    break;
                case EventType::touch_down:
                    on_ui = ui.pointer_down(pointer_of(e), at);
                    break;
                case EventType::mouse_up:
                    if (e.mouse_button == MouseButton::left) on_ui = ui.pointer_up(mouse_pointer_id, at);
                    break;
                case EventType::touch_up:
                    on_ui = ui.pointer_up(pointer_of(e), at);
                    break;
                default:
                    break;
            }
            mapper.handle(e, on_ui);
        }
        mapper.end_events();
        if (quit) break;
        const auto now = std::chrono::steady_clock::now();
        // A long stall (a debugger, a dragged window) must not turn into one huge game step.
        const double dt = options.fixed_dt > 0
                              ? options.fixed_dt
                              : std::min(std::chrono::duration<double>(now - last).count(), 0.1);
        last = now;
        if (options.before_step) options.before_step(ui, width, height);
        world.step(dt);
        window->swap();
        if (measuring) {
            stats.record(renderer->stats());
        } else {
            limiter.set_target_fps(world.platform().target_frame_rate());
            limiter.wait();
        }
        if (world.platform().quit_requested()) break;
    }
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
