// The whole city frame headless: the game's "Envi" scene with level 1 inside it and everything it runs
// (traffic, lamps, buildings, enemies, the hero, physics, navigation), after it has settled. Each frame's CPU
// time is taken on its own so the median can be reported; the baseline is an empty world's frame.
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/runtime.hpp"
#include "bench/support/ratio_main.hpp"
#include "engine/scene/scene_manager.hpp"

namespace {

double thread_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void run_frames(benchmark::State& state, const char* scene) {
    app::RuntimeOptions o;
    o.content_dir = app::default_content_dir();
    o.data_dir = std::filesystem::temp_directory_path() / "hc-city-frame-bench";
    o.memory_prefs = true;
    app::Runtime rt(o);
    if (!rt.startup_error().empty() || (scene && !rt.load_first_scene(scene))) {
        state.SkipWithError("the scene did not load");
        return;
    }
    // The game plays a level inside the city: its hero, enemies and HUD.
    if (scene && !rt.scenes().load("Level1", engine::LoadMode::additive)) {
        state.SkipWithError("the level did not load");
        return;
    }
    for (int i = 0; i < 600; ++i) rt.step();  // loading, first plans, start-up routines
    std::vector<double> frames;
    frames.reserve(1 << 16);
    for (auto _ : state) {
        const double t0 = thread_seconds();
        rt.step();
        const double t1 = thread_seconds();
        if (frames.size() < frames.capacity()) frames.push_back(t1 - t0);
    }
    std::sort(frames.begin(), frames.end());
    if (!frames.empty()) {
        state.counters["median_ms"] = frames[frames.size() / 2] * 1e3;
        state.counters["p99_ms"] = frames[frames.size() * 99 / 100] * 1e3;
    }
    std::size_t objects = 0;
    rt.world().for_each_object([&](engine::GameObject&) { ++objects; });
    state.counters["objects"] = static_cast<double>(objects);
}

void BM_CityFrame(benchmark::State& state) {
    run_frames(state, "Envi");
}

void BM_CityFrame_Baseline(benchmark::State& state) {
    run_frames(state, nullptr);
}

}  // namespace

BENCHMARK(BM_CityFrame_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CityFrame)->Unit(benchmark::kMillisecond);

HC_BENCH_GOAL({"whole city frame headless, median", "BM_CityFrame", "", 2, false, "ms", false, "median_ms"});

HC_BENCH_MAIN()
