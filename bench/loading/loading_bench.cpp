// Loading a level as the game does after the loading screen's one-second wait: the city ("Envi")
// loaded in the background with a window's time budget, then level 1 inside it, until both are live
// and the navigation mesh (read or built on a worker, as in a window) is in use. Every frame's CPU time is
// taken on its own: the goals are the longest frame and the work of the whole load on the main thread (a
// scene file is parsed on a worker, as in a window), with the navigation cache cold (no mesh kept from
// before) and warm. Frames are paced at 60 a second. The baseline is 40 frames of an empty world.
//
// A frame is its wall time less the time its main thread stood ready while another thread had the
// processor (the kernel's run delay): workers sharing the bench's one core do not lengthen it, but
// the main thread's own work and every wait of its own (for a worker, a lock, the disk) count, so
// work moved to a worker and then waited for is not hidden. Where the kernel keeps no run delay,
// the main thread's CPU time stands instead.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/runtime.hpp"
#include "bench/support/ratio_main.hpp"
#include "engine/nav/navigation_system.hpp"
#include "engine/scene/scene_manager.hpp"
#include "game/common/saved_prefs.hpp"

namespace {

namespace fs = std::filesystem;

double thread_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Seconds this thread has stood ready to run while others ran, or -1 when the kernel does not say.
double run_delay_seconds() {
    FILE* f = std::fopen("/proc/thread-self/schedstat", "r");
    if (!f) return -1;
    unsigned long long run = 0, delay = 0;
    const int n = std::fscanf(f, "%llu %llu", &run, &delay);
    std::fclose(f);
    return n == 2 && run > 0 ? static_cast<double>(delay) * 1e-9 : -1;
}

struct Load {
    double longest = 0;  // s
    double work = 0;     // s, every frame from the request to the level being live
    int frames = 0;
    double waited = 0;  // s, of the main thread's own waits in all frames
    bool ok = false;
};

// Frames after the level went live and its navigation mesh came that still belong to the load.
constexpr int settle_frames = 2;
constexpr int frame_limit = 3000;

Load load_level(const fs::path& data, bool empty) {
    app::RuntimeOptions o;
    o.content_dir = app::default_content_dir();
    o.data_dir = data;
    app::Runtime rt(o);
    Load out;
    if (!rt.startup_error().empty()) return out;
    // The window's budget: loading gets a slice of each frame's time.
    rt.scenes().set_load_budget(
        engine::LoadBudget{.components = 0, .seconds = 0.008, .parse_on_worker = true});
    game::prefs(rt.world()).set_int(game::keys::LoadGame, 1);
    engine::NavigationSystem& nav = *rt.world().service<engine::NavigationSystem>();
    nav.set_build_on_worker(true);  // as a window does
    if (!empty && !rt.scenes().load_async("Envi")) return out;
    int after = -1;
    for (int i = 0; i < frame_limit && after < settle_frames; ++i) {
        const auto wall = std::chrono::steady_clock::now();
        const double t0 = thread_seconds();
        const double d0 = run_delay_seconds();
        rt.step();
        const double cpu = thread_seconds() - t0;
        const double d1 = run_delay_seconds();
        double t = cpu;
        if (d0 >= 0 && d1 >= 0) {
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - wall;
            t = std::max(cpu, took.count() - (d1 - d0));
        }
        out.waited += t - cpu;
        // Frames come at 60 a second, as in a window: a parse on a worker takes as many as it takes.
        std::this_thread::sleep_until(wall + std::chrono::microseconds(16667));
        out.longest = std::max(out.longest, t);
        out.work += t;
        ++out.frames;
        if (std::getenv("HC_LOAD_TRACE") && t > 0.004)
            std::fprintf(stderr, "frame %d: %.1f ms (%.1f ms waiting)\n", i, t * 1e3, (t - cpu) * 1e3);
        if (after >= 0)
            ++after;
        else if (empty ? out.frames >= 40
                       : rt.scenes().is_loaded("Level1") && !rt.scenes().busy() && !nav.building())
            after = 0;
    }
    out.ok = after >= settle_frames;
    return out;
}

void run(benchmark::State& state, bool warm, bool empty) {
    const fs::path data = fs::temp_directory_path() / "hc-loading-bench";
    std::vector<Load> loads;
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code ec;
        // Cold: no navigation mesh kept from before; the preferences stay, as on any later run.
        if (!warm) fs::remove_all(data / "navmesh", ec);
        state.ResumeTiming();
        loads.push_back(load_level(data, empty));
        if (!loads.back().ok) {
            state.SkipWithError("the level did not go live");
            return;
        }
    }
    if (loads.empty()) return;
    auto median = [&](auto field) {
        std::vector<double> v;
        for (const Load& l : loads) v.push_back(field(l));
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["longest_frame_ms"] = median([](const Load& l) { return l.longest * 1e3; });
    state.counters["work_ms"] = median([](const Load& l) { return l.work * 1e3; });
    state.counters["frames"] = median([](const Load& l) { return static_cast<double>(l.frames); });
    state.counters["waiting_ms"] = median([](const Load& l) { return l.waited * 1e3; });
}

void BM_LoadLevel_Cold(benchmark::State& state) {
    run(state, false, false);
}
void BM_LoadLevel_Warm(benchmark::State& state) {
    run(state, true, false);
}
void BM_LoadLevel_Baseline(benchmark::State& state) {
    run(state, true, true);
}

}  // namespace

BENCHMARK(BM_LoadLevel_Baseline)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadLevel_Cold)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadLevel_Warm)->Unit(benchmark::kMillisecond)->Iterations(3);

HC_BENCH_GOAL({"level load, longest frame (navigation cache warm)", "BM_LoadLevel_Warm/iterations:3", "", 33,
               false, "ms", false, "longest_frame_ms"});
HC_BENCH_GOAL({"level load, longest frame (navigation cache cold)", "BM_LoadLevel_Cold/iterations:3", "", 33,
               false, "ms", false, "longest_frame_ms"});
HC_BENCH_GOAL({"level load, work until live (navigation cache warm)", "BM_LoadLevel_Warm/iterations:3", "",
               150, false, "ms", false, "work_ms"});

HC_BENCH_MAIN()
