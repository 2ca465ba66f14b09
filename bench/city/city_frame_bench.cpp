// The whole city frame headless: the game's "Envi" scene with level 1 inside it and everything it runs
// (traffic, lamps, buildings, enemies, the hero, physics, navigation), after it has settled; and the
// same with 150 enemies of every kind on the streets round the hero. Each frame's CPU time is taken
// on its own so the median can be reported; the baseline is an empty world's frame.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/runtime.hpp"
#include "bench/support/ratio_main.hpp"
#include "engine/kit/character.hpp"
#include "engine/nav/navigation_system.hpp"
#include "engine/scene/scene_manager.hpp"

namespace {

double thread_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Under `perf record --control fd:CTL -D -1`, HC_PERF_CTL_FD=CTL switches sampling on for the
// measured frames only (not the loading before them).
void perf_control(const char* command) {
    const char* fd = std::getenv("HC_PERF_CTL_FD");
    if (!fd) return;
    const std::string line = std::string(command) + "\n";
    if (write(std::atoi(fd), line.data(), line.size()) < 0) std::perror("HC_PERF_CTL_FD");
}

constexpr int crowd_enemies = 150;
const char* const enemy_kinds[] = {"Thug", "Gunman", "Brute", "Pursuer"};

// Enemies along the two streets that cross nearest the hero (streets run 12 m wide between the
// blocks, 21 m either side of every 42 m), 3 m apart on either lane, every kind in turn.
void add_enemies(engine::World& w, int count) {
    const engine::GameObject* hero = w.find_with_tag("Player");
    const engine::Vec3 at = hero ? hero->position() : engine::Vec3(0.0f);
    auto street = [](float v) { return std::round((v - 21.0f) / 42.0f) * 42.0f + 21.0f; };
    const float sx = street(at.x), sz = street(at.z);
    for (int i = 0; i < count; ++i) {
        const int along = i / 4 - count / 8;
        const float lane = (i % 2 == 0) ? -3.0f : 3.0f;
        const engine::Vec3 p = (i / 2) % 2 == 0 ? engine::Vec3(sx + lane, 0.0f, at.z + 3.0f * along)
                                                : engine::Vec3(at.x + 3.0f * along, 0.0f, sz + lane);
        w.instantiate(enemy_kinds[i % 4], p, engine::quat_from_euler_degrees(engine::Vec3(0, 37.0f * i, 0)));
    }
}

void run_frames(benchmark::State& state, const char* scene, int enemies = 0) {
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
    if (enemies > 0) {
        // The hero stands guarded as by the infinite-health power-up: however long the run, the
        // enemies go on fighting him instead of the level ending with his death.
        engine::GameObject* hero = rt.world().find_with_tag("Player");
        engine::character* body = hero ? hero->get_component<engine::character>() : nullptr;
        if (!body) {
            state.SkipWithError("the level has no hero");
            return;
        }
        body->add_health_guard();
        add_enemies(rt.world(), enemies);
        for (int i = 0; i < 120; ++i) rt.step();  // past their first plans, sightings and chases
    }
    std::vector<double> frames;
    frames.reserve(1 << 16);
    perf_control("enable");
    for (auto _ : state) {
        const double t0 = thread_seconds();
        rt.step();
        const double t1 = thread_seconds();
        if (frames.size() < frames.capacity()) frames.push_back(t1 - t0);
    }
    perf_control("disable");
    std::sort(frames.begin(), frames.end());
    if (!frames.empty()) {
        state.counters["median_ms"] = frames[frames.size() / 2] * 1e3;
        state.counters["p99_ms"] = frames[frames.size() * 99 / 100] * 1e3;
    }
    std::size_t objects = 0;
    rt.world().for_each_object([&](engine::GameObject&) { ++objects; });
    state.counters["objects"] = static_cast<double>(objects);
    // A frozen game (paused, or over) would measure nothing: shows the clock still ran.
    state.counters["time_scale"] = rt.world().time().time_scale();
    // Cars and enemies walking the mesh: shows the enemies really joined.
    if (auto* nav = rt.world().service<engine::NavigationSystem>())
        state.counters["agents"] = static_cast<double>(nav->crowd().agent_count());
}

void BM_CityFrame(benchmark::State& state) {
    run_frames(state, "Envi");
}

void BM_CityFrameEnemies(benchmark::State& state) {
    run_frames(state, "Envi", crowd_enemies);
}

void BM_CityFrame_Baseline(benchmark::State& state) {
    run_frames(state, nullptr);
}

}  // namespace

BENCHMARK(BM_CityFrame_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CityFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CityFrameEnemies)->Unit(benchmark::kMillisecond);

HC_BENCH_GOAL({"whole city frame headless, median", "BM_CityFrame", "", 2, false, "ms", false, "median_ms"});
HC_BENCH_GOAL({"whole city frame headless, 150 more enemies, median", "BM_CityFrameEnemies", "", 2, false,
               "ms", false, "median_ms"});

HC_BENCH_MAIN()
