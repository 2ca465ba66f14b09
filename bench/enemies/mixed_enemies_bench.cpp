// 150 enemies of every kind (thugs, gunmen, brutes, pursuers) in the enemy yard around the hero,
// headless, with navigation, animation and physics: the time of one whole frame, against the
// same yard with the hero alone.
#include <string>
#include <vector>

#include "app/runtime.hpp"
#include "bench/support/ratio_main.hpp"
#include "engine/core/world.hpp"

namespace {

constexpr int enemy_count = 150;
const char* const kinds[] = {"Thug", "Gunman", "Brute", "Pursuer"};
const char* const yard_enemies[] = {"/Thug1",   "/Thug2",  "/Monster1", "/Reinforcements",
                                    "/Gunman1", "/Brute1", "/Pursuer1"};

struct Yard {
    app::Runtime rt{{.content_dir = std::string(HC_SOURCE_DIR) + "/content",
                     .data_dir = {},
                     .seed = 1,
                     .dt = 1.0 / 60.0,
                     .headless = true,
                     .echo_log = false,
                     .memory_prefs = true}};

    // kind -1 mixes the four kinds in turn; 0..3 makes every enemy that one kind.
    Yard(int enemies, int kind) {
        rt.load_first_scene("EnemyYard");
        rt.step();
        engine::World& w = rt.world();
        for (const char* path : yard_enemies)
            if (engine::GameObject* o = w.find(path)) w.destroy_immediate(o);
        // A grid over the yard, every kind in turn; the hero stands in the middle.
        const int side = 13;
        for (int i = 0; i < enemies; ++i) {
            const float x = -27.0f + 4.5f * static_cast<float>(i % side);
            const float z = -27.0f + 4.5f * static_cast<float>(i / side);
            w.instantiate(kinds[kind < 0 ? i % 4 : kind], engine::Vec3(x, 0, z),
                          engine::quat_from_euler_degrees(engine::Vec3(0, 37.0f * i, 0)));
        }
        for (int i = 0; i < 120; ++i) rt.step();  // past the first plans, sightings and chases
    }
};

void run(benchmark::State& state, int enemies, int kind = -1) {
    Yard yard(enemies, kind);
    for (auto _ : state) yard.rt.step();
}

void BM_MixedEnemies(benchmark::State& state) {
    run(state, enemy_count);
}
void BM_MixedEnemies_Baseline(benchmark::State& state) {
    run(state, 0);
}

// One kind at a time, to see where a mixed frame's time goes.
void BM_MixedEnemies_OneKind(benchmark::State& state) {
    state.SetLabel(kinds[state.range(0)]);
    run(state, enemy_count, static_cast<int>(state.range(0)));
}

BENCHMARK(BM_MixedEnemies_OneKind)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_MixedEnemies)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MixedEnemies_Baseline)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

HC_BENCH_MAIN();
