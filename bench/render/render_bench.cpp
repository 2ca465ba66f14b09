// Frame time of the test city (5,000 buildings, 1,000 lamps) at 1280x720 on whatever OpenGL the
// display offers (the software rasteriser on a private Xvfb when there is no display), at each
// quality level against an empty frame, and instanced drawing against one draw per object.
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>

#include "bench/support/ratio_main.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/render.hpp"
#include "tests/engine/render/support/city_fixture.hpp"
#include "tests/engine/render/support/virtual_display.hpp"

namespace {

struct Context {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    engine::RenderFrame city;
    std::string error;
};

Context& context() {
    static Context c = [] {
        Context c;
        auto& display = hc_test::VirtualDisplay::instance();
        if (!display.available()) {
            c.error = "no display: " + display.reason();
            return c;
        }
        try {
            c.window =
                std::make_unique<engine::Window>(engine::WindowOptions{"render bench", 1280, 720, false});
            c.renderer = std::make_unique<engine::Renderer>(&engine::Window::gl_proc_address, 1280, 720);
        } catch (const std::exception& e) {
            c.error = e.what();
        }
        hc_test::build_city(c.city);
        return c;
    }();
    return c;
}

// The process's peak resident memory so far; the benches run the levels in order, so after the
// last one it bounds every level's peak.
double peak_rss_mb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

// Draws `frame` once per iteration, waiting for the GPU, and reports frames per second and the
// draw calls of the last frame.
void run_frames(benchmark::State& state, engine::RenderFrame frame, bool instancing, int width = 1280,
                int height = 720, void (*change)(engine::RenderFrame&, int) = nullptr) {
    Context& c = context();
    if (!c.renderer) {
        state.SkipWithError(c.error.c_str());
        return;
    }
    c.renderer->resize(width, height);
    c.renderer->set_instancing(instancing);
    c.renderer->render(frame);  // first use compiles shader variants and sizes buffers
    c.renderer->finish();
    const auto start = std::chrono::steady_clock::now();
    int n = 0;
    for (auto _ : state) {
        if (change) change(frame, ++n);
        c.renderer->render(frame);
        c.window->swap();
        c.renderer->finish();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["fps"] = double(state.iterations()) / seconds;
    state.counters["draw_calls"] = c.renderer->stats().draw_calls;
    state.counters["instances_drawn"] = c.renderer->stats().instances_drawn;
    state.counters["post_draw_calls"] = c.renderer->stats().post_draw_calls;
    state.counters["peak_rss_mb"] = peak_rss_mb();
}

// The effects the game's city scene switches on (all six); the quality level decides which of
// them run.
constexpr engine::PostEffects city_effects{true, true, true, true, true, true};

void BM_CityFrame(benchmark::State& state) {
    engine::RenderFrame frame = context().city;
    frame.quality_level = int(state.range(0));
    frame.post = city_effects;
    run_frames(state, frame, true);
}

// The same picture settings with nothing in it: clear, post passes and swap.
void BM_CityFrame_Baseline(benchmark::State& state) {
    engine::RenderFrame frame;
    frame.quality_level = int(state.range(0));
    frame.post = city_effects;
    run_frames(state, frame, true);
}

// Quality 0 (no shadow pass, no multisampling) keeps pixel filling small, so submitting draws
// is a larger share of the frame. The argument is the picture's width.
void BM_CityInstanced(benchmark::State& state) {
    engine::RenderFrame frame = context().city;
    frame.quality_level = 0;
    run_frames(state, frame, true, int(state.range(0)), int(state.range(0)) * 9 / 16);
}

void BM_CityInstanced_Baseline(benchmark::State& state) {
    engine::RenderFrame frame = context().city;
    frame.quality_level = 0;
    run_frames(state, frame, false, int(state.range(0)), int(state.range(0)) * 9 / 16);
}

// A HUD like a level's: round buttons with labels, a stick, two power-up panels, a clock and
// mission text. `shift` moves the first button by that many pixels.
void add_hud(engine::UiDrawList& ui, engine::TextureId round, float shift) {
    ui.clear();
    engine::UiImageStyle button;
    button.texture = round;
    const engine::UiTextStyle label{22.0f, engine::Vec4(1.0f), engine::TextAlign::middle_center};
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col) {
            const engine::UiRect r{842.0f + 140.0f * float(col) + (row + col == 0 ? shift : 0.0f),
                                   422.0f + 140.0f * float(row), 115, 115};
            ui.add_image(r, button);
            ui.add_text(r, col == 0 ? "THROW" : col == 1 ? "STOMP" : "LAND", label);
        }
    ui.add_image({1142, 122, 105, 105}, button);
    ui.add_text({1142, 122, 105, 105}, "RAGE", label);
    ui.add_image({45, 385, 290, 290}, button);
    ui.add_image({135, 475, 110, 110}, button);
    engine::UiImageStyle panel;
    panel.color = engine::Vec4(0.15f, 0.3f, 0.9f, 0.95f);
    for (int i = 0; i < 2; ++i) {
        ui.add_image({25.0f, 175.0f + 90.0f * float(i), 228, 66}, panel);
        ui.add_text({90.0f, 185.0f + 90.0f * float(i), 160, 30}, i ? "INFINITE HEALTH" : "INFINITE AMMO",
                    {16.0f});
    }
    ui.add_text({25, 20, 300, 40}, "time 00:09", {28.0f});
    ui.add_text({25, 68, 700, 30}, "<color=#ffd040>MISSION 1: TRAINING - DEFEAT THE THUGS</color>", {18.0f});
    ui.add_text({340, 108, 600, 60}, "Walk up to a thug and press PUNCH.\nHold RAGE when its bar is full.",
                {19.0f, engine::Vec4(1.0f), engine::TextAlign::upper_center});
}

// A round button's sprite: a dark disc with a light rim, transparent outside.
engine::TextureId round_sprite(engine::Renderer& renderer) {
    static engine::TextureId id = 0;
    if (id) return id;
    engine::Image img;
    img.width = img.height = 64;
    img.rgba.resize(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float dx = float(x) - 31.5f, dy = float(y) - 31.5f;
            const float r = std::sqrt(dx * dx + dy * dy);
            uint8_t* p = &img.rgba[size_t(y * 64 + x) * 4];
            p[0] = p[1] = p[2] = r > 28.0f ? 230 : 30;
            p[3] = r > 31.5f ? 0 : 200;
        }
    return id = renderer.add_texture(img);
}

// The HUD over an empty scene at quality 0 (its render scale), built every frame as the game
// does. Here it stays the same, so it is drawn once into the UI's kept picture, which the pass
// scaling the 3D picture up lays over the window.
void BM_HudFrame(benchmark::State& state) {
    Context& c = context();
    engine::RenderFrame frame;
    if (c.renderer) add_hud(frame.ui, round_sprite(*c.renderer), 0.0f);
    run_frames(state, frame, true, 1280, 720,
               [](engine::RenderFrame& f, int) { add_hud(f.ui, round_sprite(*context().renderer), 0.0f); });
}

// The same HUD with its first button moving a pixel to and fro every frame, so all of it is
// drawn over the window each frame.
void BM_HudFrame_Baseline(benchmark::State& state) {
    Context& c = context();
    engine::RenderFrame frame;
    if (c.renderer) add_hud(frame.ui, round_sprite(*c.renderer), 0.0f);
    run_frames(state, frame, true, 1280, 720, [](engine::RenderFrame& f, int n) {
        add_hud(f.ui, round_sprite(*context().renderer), float(n & 1));
    });
}

BENCHMARK(BM_HudFrame_Baseline)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HudFrame)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CityFrame_Baseline)->Arg(0)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CityFrame)->Arg(0)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CityInstanced_Baseline)->Arg(1280)->Arg(320)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CityInstanced)->Arg(1280)->Arg(320)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

// Frame rates as frame times in wall time: 60, 30 and 20 frames per second.
HC_BENCH_GOAL({"city 1280x720 quality 0 frame (60 fps)", "BM_CityFrame/0/real_time", "", 1000.0 / 60, false,
               "ms", true});
HC_BENCH_GOAL({"city 1280x720 quality 1 frame (30 fps)", "BM_CityFrame/1/real_time", "", 1000.0 / 30, false,
               "ms", true});
HC_BENCH_GOAL({"city 1280x720 quality 2 frame (20 fps)", "BM_CityFrame/2/real_time", "", 1000.0 / 20, false,
               "ms", true});
HC_BENCH_GOAL({"render peak RSS through every quality", "BM_CityFrame/2/real_time", "", 200, false, "MB",
               false, "peak_rss_mb"});
// Instancing: the CPU time of a frame, instanced against one draw per object.
HC_BENCH_GOAL({"instanced / per-object draw CPU time, 1280", "BM_CityInstanced/1280/real_time",
               "BM_CityInstanced_Baseline/1280/real_time", 1.0, false, "x"});
// The HUD kept in its own picture against the HUD drawn over the window every frame, in the
// main thread's CPU time (building and submitting the UI's vertices: 0.25 to 0.4 when measured).
// The frame's wall time (swap included) is printed beside it; on a loaded machine it swings
// between about 0.55 and 1, and the whole process's CPU time (the rasteriser's threads filling
// one full-window pass that reads two pictures, against a scaling pass and the UI's own pixels)
// comes out about even.
HC_BENCH_GOAL({"kept / redrawn HUD frame, main thread CPU, 1280x720", "BM_HudFrame/real_time",
               "BM_HudFrame_Baseline/real_time", 0.5, false, "x"});

HC_BENCH_MAIN();
