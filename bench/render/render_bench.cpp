// Frame time of the test city (5,000 buildings, 1,000 lamps) at 1280x720 on whatever OpenGL the
// display offers (the software rasteriser on a private Xvfb when there is no display), at each
// quality level against an empty frame, and instanced drawing against one draw per object.
#include <chrono>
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
void run_frames(benchmark::State& state, const engine::RenderFrame& frame, bool instancing, int width = 1280,
                int height = 720) {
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
    for (auto _ : state) {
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

// The effects the game's city scene switches on; the quality level decides which of them run.
constexpr engine::PostEffects city_effects{true, true, true, false, false, false};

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

HC_BENCH_MAIN();
