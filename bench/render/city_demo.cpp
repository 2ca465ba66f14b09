// Flies a camera over the test city in a window and prints the frame rate: the hand check for
// the renderer. Options: --quality N, --frames N, --fps N (target), --effects (all post effects),
// --screenshot FRAME:FILE.png, --no-instancing.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/platform/platform.hpp"
#include "engine/render/render.hpp"
#include "tests/engine/render/support/city_fixture.hpp"

// Reads the options, then repeats one cycle per frame: poll events, place the camera, rebuild the
// overlay, render, save a requested screenshot, swap and wait. Returns 2 for a bad option, 1 when
// an exception ends the run and 0 otherwise, even if a screenshot could not be saved.
int main(int argc, char** argv) {
    // A negative frame count means run until the user quits.
    int quality = 0, frames = -1, fps = -1;
    bool effects = false, instancing = true;
    std::optional<engine::ScreenshotRequest> shot;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Advances i past the value it returns, so the loop doesn't read that value as an option.
        // It takes whatever comes next, even another option.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--quality") {
            quality = std::atoi(next());
        } else if (a == "--frames") {
            frames = std::atoi(next());
        } else if (a == "--fps") {
            fps = std::atoi(next());
        } else if (a == "--effects") {
            effects = true;
        } else if (a == "--no-instancing") {
            instancing = false;
        } else if (a == "--screenshot") {
            std::string error;
            shot = engine::parse_screenshot_arg(next(), &error);
            if (!shot) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 2;
            }
        } else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        }
    }
    try {
        // The window is declared before the renderer, so it is destroyed after it. The renderer
        // also gets its OpenGL functions through the window.
        engine::Window window({"Hero City renderer demo", 1280, 720});
        engine::Renderer renderer(&engine::Window::gl_proc_address, window.width(), window.height());
        renderer.set_instancing(instancing);
        std::printf("OpenGL: %s\n", renderer.gl_version().c_str());
        engine::RenderFrame frame;
        hc_test::build_city(frame);
        frame.quality_level = quality;
        frame.post = {effects, effects, effects, effects, effects, effects};
        const engine::Vec3 start = frame.camera.position;
        engine::FrameLimiter limiter;
        limiter.set_target_fps(fps);
        std::vector<engine::InputEvent> events;
        auto last_report = std::chrono::steady_clock::now();
        int frames_since = 0;
        // Frames count from 0, so with --frames 10 the last one a screenshot can name is 9.
        for (int n = 0; frames < 0 || n < frames; ++n) {
            events.clear();
            window.poll_events(events);
            bool quit = false;
            for (const engine::InputEvent& e : events) {
                if (e.type == engine::EventType::quit) quit = true;
                if (e.type == engine::EventType::key_down && e.key == engine::Key::escape) quit = true;
                // Relies on the digit keys having consecutive values: num2 minus num0 gives
                // quality 2.
                if (e.type == engine::EventType::key_down && e.key >= engine::Key::num0 &&
                    e.key <= engine::Key::num2)
                    frame.quality_level = int(e.key) - int(engine::Key::num0);
                if (e.type == engine::EventType::window_resized) renderer.resize(int(e.x), int(e.y));
            }
            if (quit) break;
            // Glide along the diagonal avenue.
            const float t = float(n) * 0.5f;
            // Computed from the frame number, not from elapsed time, so a given frame has the same
            // camera on every run. Frame 60 is 30 units along both x and z; a higher frame rate
            // flies faster.
            frame.camera.position = start + engine::Vec3(t, 0.0f, t);
            // The overlay is rebuilt each frame; without the clear, the new text would pile up on
            // the old.
            frame.ui.clear();
            char text[128];
            const auto& s = renderer.stats();
            // Formatted before render, so the draw figures describe an earlier frame while the
            // quality is the current one. Text beyond the buffer is cut off, still terminated.
            std::snprintf(text, sizeof text,
                          "quality <color=yellow>%d</color>  draws %u  drawn %u  lights %u",
                          frame.quality_level, s.draw_calls, s.instances_drawn, s.lights_used);
            frame.ui.add_image({10, 10, 520, 34}, {engine::Vec4(0, 0, 0, 0.5f)});
            frame.ui.add_text({18, 14, 510, 30}, text, {20.0f});
            renderer.render(frame);
            if (shot && shot->frame == uint64_t(n)) {
                // Saved before the swap, because the back buffer's contents are undefined
                // afterwards. A failure is only printed and the run goes on.
                if (!renderer.save_png(shot->path))
                    std::fprintf(stderr, "%s\n", renderer.last_error().c_str());
            }
            window.swap();
            // The wait falls inside the measured interval, so the printed rate includes the
            // limiter's effect.
            limiter.wait();
            ++frames_since;
            const auto now = std::chrono::steady_clock::now();
            const double elapsed = std::chrono::duration<double>(now - last_report).count();
            // Dividing by the real elapsed time keeps the rate right when a report comes late: 75
            // frames in 1.25 s prints 60.0.
            if (elapsed >= 1.0) {
                std::printf("%.1f fps, %u draw calls, %u instances drawn of %u\n", frames_since / elapsed,
                            s.draw_calls, s.instances_drawn, s.instances);
                // The time and the count restart together; resetting just one would skew the next
                // rate.
                last_report = now;
                frames_since = 0;
            }
        }
        if (renderer.gl_errors())
            std::fprintf(stderr, "%u OpenGL errors: %s\n", renderer.gl_errors(),
                         renderer.last_error().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
