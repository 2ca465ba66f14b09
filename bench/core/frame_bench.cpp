// The frame loop's cost per component: components without a frame step must cost nothing per
// frame; components with one cost one indirect call each.
#include "bench/support/ratio_main.hpp"
#include "engine/core/registrar.hpp"

using namespace engine;

namespace {

class IdleComponent : public Component {
  public:
    int value = 0;
};

class TickingComponent : public Component {
  public:
    int value = 0;
    void update() { ++value; }
};

void register_types() {
    static bool done = false;
    if (done) return;
    done = true;
    register_component<IdleComponent>("bench_idle");
    register_component<TickingComponent>("bench_ticking");
}

template <class T>
void populate(World& w, int count) {
    for (int i = 0; i < count; ++i) w.create_object("o")->add_component<T>();
    w.step(1.0 / 60);  // start steps
}

// The baseline: an empty world, so the ratios show what components add to a frame.
void BM_Frame_Baseline(benchmark::State& state) {
    register_types();
    World w;
    for (auto _ : state) w.step(1.0 / 60);
}

void BM_Frame_10000Idle(benchmark::State& state) {
    register_types();
    World w;
    populate<IdleComponent>(w, 10000);
    for (auto _ : state) w.step(1.0 / 60);
}

void BM_Frame_10000Ticking(benchmark::State& state) {
    register_types();
    World w;
    populate<TickingComponent>(w, 10000);
    for (auto _ : state) w.step(1.0 / 60);
}

// A plain loop over the same number of virtual calls, the floor a frame step can reach.
struct Virtual {
    virtual ~Virtual() = default;
    virtual void tick() = 0;
};
struct VirtualTick final : Virtual {
    int value = 0;
    void tick() override { ++value; }
};

void BM_Frame_10000Ticking_Baseline(benchmark::State& state) {
    std::vector<std::unique_ptr<Virtual>> v;
    for (int i = 0; i < 10000; ++i) v.push_back(std::make_unique<VirtualTick>());
    for (auto _ : state)
        for (auto& p : v) p->tick();
}

}  // namespace

BENCHMARK(BM_Frame_Baseline);
BENCHMARK(BM_Frame_10000Idle);
BENCHMARK(BM_Frame_10000Ticking);
BENCHMARK(BM_Frame_10000Ticking_Baseline);

HC_BENCH_MAIN()
