// The whole city frame headless: the game's "Envi" scene with level 1 inside it and everything it runs
// (traffic, lamps, buildings, enemies, the hero, physics, navigation), after it has settled; and the
// same with 150 enemies of every kind on the streets round the hero. A run whose game stopped
// being live while it was timed misses its goal, saying why. Each frame's CPU time is taken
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
#include "bench/city/live_game.hpp"
#include "bench/support/ratio_main.hpp"
#include "engine/kit/hero_controller.hpp"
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

// One measured frame, kept out of line so that `valgrind --tool=callgrind
// --toggle-collect='*timed_step*'` counts the measured frames' instructions and nothing else.
[[gnu::noinline]] void timed_step(app::Runtime& rt) {
    rt.step();
}

// HC_CITY_FRAMES=N runs every benchmark here for exactly N measured frames, once: instruction
// counts of two builds then cover the same frames of the same game.
void frames(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond);
    if (const char* n = std::getenv("HC_CITY_FRAMES"); n && std::atoi(n) > 0) b->Iterations(std::atoi(n));
}

constexpr int crowd_enemies = 150;
const char* const enemy_kinds[] = {"Thug", "Gunman", "Brute", "Pursuer"};

// Enemies along the two streets that cross nearest the hero (streets run 12 m wide between the
// blocks, 21 m either side of every 42 m), 3 m apart on either lane, every kind in turn.
std::vector<engine::ObjectRef> add_enemies(engine::World& w, int count) {
    const engine::GameObject* hero = w.find_with_tag("Player");
    const engine::Vec3 at = hero ? hero->position() : engine::Vec3(0.0f);
    auto street = [](float v) { return std::round((v - 21.0f) / 42.0f) * 42.0f + 21.0f; };
    const float sx = street(at.x), sz = street(at.z);
    std::vector<engine::ObjectRef> added;
    for (int i = 0; i < count; ++i) {
        const int along = i / 4 - count / 8;
        const float lane = (i % 2 == 0) ? -3.0f : 3.0f;
        const engine::Vec3 p = (i / 2) % 2 == 0 ? engine::Vec3(sx + lane, 0.0f, at.z + 3.0f * along)
                                                : engine::Vec3(at.x + 3.0f * along, 0.0f, sz + lane);
        if (engine::GameObject* e = w.instantiate(
                enemy_kinds[i % 4], p, engine::quat_from_euler_degrees(engine::Vec3(0, 37.0f * i, 0))))
            added.push_back(e->ref());
    }
    return added;
}

std::size_t hero_count(engine::World& w) {
    std::size_t n = 0;
    for (const engine::Component* c : w.components_of<engine::hero_controller>())
        if (!c->destroyed()) ++n;
    return n;
}

void run_frames(benchmark::State& state, const char* run, const char* scene, int enemies = 0) {
    app::RuntimeOptions o;
    o.content_dir = app::default_content_dir();
    o.data_dir = std::filesystem::temp_directory_path() / "hc-city-frame-bench";
    o.memory_prefs = true;
    app::Runtime rt(o);
    // The game plays a level inside the city as the level selection starts it: the city's level
    // loader adds the level (its hero, enemies and HUD).
    if (!rt.startup_error().empty() || (scene && !rt.load_first_scene(scene, true))) {
        state.SkipWithError("the scene did not load");
        return;
    }
    for (int i = 0; i < 600; ++i) rt.step();  // loading, first plans, start-up routines
    if (scene && hero_count(rt.world()) != 1) {
        // A level added twice has two heroes; the one nobody guards dies and ends the game.
        state.SkipWithError(("the city holds " + std::to_string(hero_count(rt.world())) + " heroes").c_str());
        return;
    }
    std::vector<engine::ObjectRef> added;
    if (enemies > 0) {
        // The hero stands guarded as by the infinite-health power-up: however long the run, the
        // enemies go on fighting him instead of the level ending with his death.
        engine::hero_controller* hero = engine::hero_controller::instance(rt.world());
        if (!hero) {
            state.SkipWithError("the level has no hero");
            return;
        }
        hero->add_health_guard();
        added = add_enemies(rt.world(), enemies);
        if (static_cast<int>(added.size()) != enemies) {
            state.SkipWithError("an enemy template did not instantiate");
            return;
        }
        for (int i = 0; i < 120; ++i) rt.step();  // past their first plans, sightings and chases
    }
    std::vector<double> frames;
    frames.reserve(1 << 16);
    bench_city::LiveGame live(rt.world(), std::move(added));
    perf_control("enable");
    for (auto _ : state) {
        const double t0 = thread_seconds();
        timed_step(rt);
        const double t1 = thread_seconds();
        if (frames.size() < frames.capacity()) frames.push_back(t1 - t0);
        if (scene) live.after_frame();
    }
    perf_control("disable");
    // A frozen game (paused, over, the hero fallen, the enemies gone) measures a frame the player
    // never sees: its figures do not count.
    if (scene && !live.fault().empty()) hc_bench::mark_invalid(run, live.fault());
    std::sort(frames.begin(), frames.end());
    if (!frames.empty()) {
        state.counters["median_ms"] = frames[frames.size() / 2] * 1e3;
        state.counters["p99_ms"] = frames[frames.size() * 99 / 100] * 1e3;
    }
    std::size_t objects = 0;
    rt.world().for_each_object([&](engine::GameObject&) { ++objects; });
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["time_scale"] = rt.world().time().time_scale();
    state.counters["live"] = scene && live.fault().empty() ? 1 : 0;
    if (enemies > 0) {
        // Still fighting at the end: the added enemies up and about, and how many reached the hero.
        state.counters["enemies"] = static_cast<double>(live.enemies_in_play());
        state.counters["near_hero"] = static_cast<double>(live.enemies_near_hero(5.0f));
    }
    // Cars and enemies walking the mesh: shows the enemies really joined.
    if (auto* nav = rt.world().service<engine::NavigationSystem>())
        state.counters["agents"] = static_cast<double>(nav->crowd().agent_count());
}

void BM_CityFrame(benchmark::State& state) {
    run_frames(state, "BM_CityFrame", "Level1");
}

void BM_CityFrameEnemies(benchmark::State& state) {
    run_frames(state, "BM_CityFrameEnemies", "Level1", crowd_enemies);
}

void BM_CityFrame_Baseline(benchmark::State& state) {
    run_frames(state, "BM_CityFrame_Baseline", nullptr);
}

}  // namespace

BENCHMARK(BM_CityFrame_Baseline)->Apply(frames);
BENCHMARK(BM_CityFrame)->Apply(frames);
BENCHMARK(BM_CityFrameEnemies)->Apply(frames);

HC_BENCH_GOAL({"whole city frame headless, median", "BM_CityFrame", "", 2, false, "ms", false, "median_ms"});
HC_BENCH_GOAL({"whole city frame headless, 150 more enemies, median", "BM_CityFrameEnemies", "", 2, false,
               "ms", false, "median_ms"});

HC_BENCH_MAIN()
