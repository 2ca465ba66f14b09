// The batched melee-enemy pass at 1,000 to 1,000,000 thugs, per enemy:
//   BM_EnemyPass          the pass over EnemyAI with its health bar and target, no agent or animator
//   BM_EnemyPass_NavAnim  the same with a navigation agent on the mesh and an animation controller
//   BM_EnemyPass_Virtual  a naive per-enemy virtual frame step doing the same work, each enemy and
//                         its transform allocated one by one and reached through pointers
//   BM_EnemyPass_Baseline the same-bytes floor: one loop over a dense array holding just the bytes
//                         the step reads and writes, doing the same arithmetic
// Half the thugs patrol toward far waypoints, half stand and watch a hero inside their watch band
// (no state changes, no routines: a steady frame). Ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/runtime.hpp"
#include "engine/anim/animator.hpp"
#include "engine/nav/nav.hpp"
#include "engine/ui/ui.hpp"
#include "game/enemies/EnemyAI.hpp"
#include "game/enemies/EnemyAISystem.hpp"

using namespace engine;
using game::EnemyAI;
using State = EnemyAI::EnemyAIState;

namespace {

constexpr float dt = 1.0f / 60.0f;

// Where enemy i stands, and where the hero and the waypoints are: all on the yard's nav mesh.
Vec3 place(int i) {
    return Vec3(-30.0f + static_cast<float>(i % 240) * 0.25f, 0.0f,
                -30.0f + static_cast<float>((i / 240) % 240) * 0.25f);
}
const Vec3 hero_at(0.0f, 0.0f, 0.0f);

struct Yard {
    std::unique_ptr<app::Runtime> rt;
    World* world = nullptr;

    Yard(int count, bool nav_anim) {
        rt = std::make_unique<app::Runtime>(app::RuntimeOptions{
            .content_dir = HC_SOURCE_DIR "/content", .data_dir = {}, .memory_prefs = true});
        rt->load_first_scene("EnemyYard");
        rt->step();
        world = &rt->world();
        // Only the thugs made here take part.
        std::vector<EnemyAI*> scene_thugs;
        for (Component* c : world->components_of<EnemyAI>()) scene_thugs.push_back(static_cast<EnemyAI*>(c));
        for (EnemyAI* e : scene_thugs) e->game_object().set_active(false);

        GameObject* hero = world->create_object("BenchHero");
        hero->set_position(hero_at);
        GameObject* far_point = world->create_object("FarPoint");
        far_point->set_position(Vec3(30, 0, 30));
        for (int i = 0; i < count; ++i) {
            GameObject* o = world->create_object("Thug");
            o->set_position(place(i));
            GameObject* bar = world->create_object("Bar", persistent_scene, o);
            auto* s = bar->add_component<slider>();
            s->max = 100;
            auto* e = o->add_component<EnemyAI>();
            e->slider = Handle<slider>(s);
            e->target = hero->ref();
            e->health = 100;
            e->dumpingInputVertical = 0.1f;
            e->lookAtSpeed = 4;
            // Watch band from 0.5 to 200: a standing thug only turns.
            e->minDistanceToAttack = 0.5f;
            e->maxDistanceToWalk = 200;
            e->maxDistanceToRun = 400;
            e->enemyAIState = i % 2 ? State::Idle : State::Patrol;
            e->waypointsContainer.push_back(far_point->ref());
            e->nextWaypointPassRadius = 0;
            if (nav_anim) {
                auto* a = o->add_component<animator>();
                a->controller = AssetRef{"anim/thug"};
                e->animator = Handle<animator>(a);
                auto* n = o->add_component<nav_agent>();
                n->speed = 0;
                e->nav = Handle<nav_agent>(n);
            }
        }
        rt->step();
    }
    void pass() {
        game::EnemyAISystem::each_enemy(*world, [](game::Components& c) { c.FrameStep(); });
    }
};

void report_per_enemy(benchmark::State& state, int count) {
    state.counters["ns_per_enemy"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The library calls a benchmark several times while it settles the iteration count; the yard of
// the last size asked for is kept, since building 100,000 agents takes a while. It goes before the
// program ends, while the engine it was built on is still there.
std::unique_ptr<Yard>& kept_yard() {
    static std::unique_ptr<Yard> kept;
    return kept;
}

Yard& yard_of(int count, bool nav_anim) {
    std::unique_ptr<Yard>& kept = kept_yard();
    static std::pair<int, bool> kept_for{-1, false};
    if (!kept || kept_for != std::pair<int, bool>(count, nav_anim)) {
        kept.reset();
        kept = std::make_unique<Yard>(count, nav_anim);
        kept_for = {count, nav_anim};
    }
    return *kept;
}

void run_pass(benchmark::State& state, bool nav_anim) {
    const int count = static_cast<int>(state.range(0));
    Yard& yard = yard_of(count, nav_anim);
    for (auto _ : state) {
        yard.pass();
        benchmark::ClobberMemory();
    }
    // The work must have happened: every standing thug turned and every patrol sped up.
    const auto& all = yard.world->components_of<EnemyAI>();
    float sum = 0;
    for (Component* c : all) sum += static_cast<EnemyAI*>(c)->InputVertical;
    benchmark::DoNotOptimize(sum);
    report_per_enemy(state, count);
}

void BM_EnemyPass(benchmark::State& state) {
    run_pass(state, false);
}
void BM_EnemyPass_NavAnim(benchmark::State& state) {
    run_pass(state, true);
}

// The same arithmetic as the frame step's steady paths, on plain data.
struct Steady {
    static void look(Quat& rotation, Vec3 position, Vec3 target, float speed) {
        Vec3 d = target - position;
        d.y = 0;
        if (!(d.x * d.x + d.z * d.z > 1e-8f)) return;
        const Quat wanted = glm::angleAxis(std::atan2(d.x, d.z), Vec3(0, 1, 0));
        float f = dt * speed;
        f = f > 0 ? (f < 1 ? f : 1) : 0;
        rotation = glm::normalize(glm::slerp(rotation, wanted, f));
    }
    static void smooth(float& v, float goal, float factor) {
        v = v + (goal - v) * factor;
        v = v > 0 ? (v < 1 ? v : 1) : 0;
    }
    static bool reached(Vec3 position, Quat rotation, Vec3 point, float radius) {
        point.y = position.y;
        const Vec3 local = glm::conjugate(rotation) * (point - position);
        return glm::length(local) < radius;
    }
};

// The naive object-per-component layout: every enemy and every transform its own allocation.
struct FakeTransform {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
    char other_state[160] = {};  // what else an engine object carries (name, tag, children...)
};

class VirtualEnemy {
  public:
    virtual ~VirtualEnemy() = default;
    virtual void update() = 0;
};

class VirtualThug final : public VirtualEnemy {
  public:
    FakeTransform* transform = nullptr;
    const FakeTransform* target = nullptr;
    const FakeTransform* waypoint = nullptr;
    float* bar = nullptr;
    int health = 100;
    int state = 0;
    float input = 0;
    float minAttack = 0.5f, maxWalk = 200, maxRun = 400, lookAtSpeed = 4, damping = 0.1f;
    bool isDie = false, isHit = false;

    void update() override {
        if (isDie) {
            *bar = 0;
            return;
        }
        *bar = static_cast<float>(health);
        if (state == 0) {
            Steady::look(transform->rotation, transform->position, target->position, lookAtSpeed);
            const float d = glm::distance(transform->position, target->position);
            if (d <= minAttack || (maxWalk < d && d < maxRun) || d > maxRun) state = 1;
            Steady::smooth(input, 0.0f, damping);
        } else {
            Steady::smooth(input, 0.5f, damping);
        }
        if (Steady::reached(transform->position, transform->rotation, waypoint->position, 0)) ++health;
    }
};

void BM_EnemyPass_Virtual(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    FakeTransform hero, far_point;
    hero.position = hero_at;
    far_point.position = Vec3(30, 0, 30);
    std::vector<std::unique_ptr<FakeTransform>> transforms;
    std::vector<std::unique_ptr<float>> bars;
    std::vector<std::unique_ptr<VirtualEnemy>> enemies;
    for (int i = 0; i < count; ++i) {
        transforms.push_back(std::make_unique<FakeTransform>());
        transforms.back()->position = place(i);
        bars.push_back(std::make_unique<float>(0.0f));
        auto e = std::make_unique<VirtualThug>();
        e->transform = transforms.back().get();
        e->target = &hero;
        e->waypoint = &far_point;
        e->bar = bars.back().get();
        e->state = i % 2 ? 0 : 5;
        enemies.push_back(std::move(e));
    }
    for (auto _ : state) {
        for (auto& e : enemies) e->update();
        benchmark::ClobberMemory();
    }
    float sum = 0;
    for (auto& b : bars) sum += *b;
    benchmark::DoNotOptimize(sum);
    report_per_enemy(state, count);
}

// Just the bytes the steady step touches, side by side.
struct DenseThug {
    Vec3 position;
    Quat rotation;
    float input;
    float bar;
    int health;
    int state;
    bool isDie;
};

void BM_EnemyPass_Baseline(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<DenseThug> thugs(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        thugs[static_cast<std::size_t>(i)] = {place(i), Quat(1, 0, 0, 0), 0, 0, 100, i % 2 ? 0 : 5, false};
    const Vec3 target = hero_at;
    const Vec3 waypoint(30, 0, 30);
    for (auto _ : state) {
        for (DenseThug& t : thugs) {
            if (t.isDie) {
                t.bar = 0;
                continue;
            }
            t.bar = static_cast<float>(t.health);
            if (t.state == 0) {
                Steady::look(t.rotation, t.position, target, 4);
                const float d = glm::distance(t.position, target);
                if (d <= 0.5f || (200 < d && d < 400) || d > 400) t.state = 1;
                Steady::smooth(t.input, 0.0f, 0.1f);
            } else {
                Steady::smooth(t.input, 0.5f, 0.1f);
            }
            if (Steady::reached(t.position, t.rotation, waypoint, 0)) ++t.health;
        }
        benchmark::ClobberMemory();
    }
    float sum = 0;
    for (const DenseThug& t : thugs) sum += t.bar + t.input;
    benchmark::DoNotOptimize(sum);
    report_per_enemy(state, count);
}

// Prints ns per enemy and the ratios of each pass to the virtual step and to the floor, per size.
class EnemyPassReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            // With repetitions the median stands for the run.
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if ((r.run_type != Run::RT_Iteration && !median) || r.error_occurred) continue;
            const auto it = r.counters.find("ns_per_enemy");
            if (it == r.counters.end()) continue;
            const std::string name = r.run_name.str();
            const auto slash = name.find('/');
            per_enemy_[name.substr(slash + 1)][name.substr(0, slash)] = it->second.value * 1e9;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The goals: at 100,000 and 1,000,000 thugs the pass at most 1.5 times the floor; at
    // 1,000,000, where separately allocated objects are far out of the cache, at least 5 times
    // faster than the naive virtual step.
    bool goals_met() const {
        auto get = [&](const char* size, const char* k) {
            const auto it = per_enemy_.find(size);
            if (it == per_enemy_.end()) return 0.0;
            const auto f = it->second.find(k);
            return f == it->second.end() ? 0.0 : f->second;
        };
        bool met = true;
        for (const auto& [size, label] : {std::pair{"100000", "100k"}, std::pair{"1000000", "1M"}}) {
            const double pass = get(size, "BM_EnemyPass"), floor = get(size, "BM_EnemyPass_Baseline");
            const double to_floor = pass > 0 && floor > 0 ? pass / floor : -1;
            const bool ok = to_floor > 0 && to_floor <= 1.5;
            std::printf("GOAL|melee enemy pass / dense floor, %s|%.3f x|<= 1.5 x|%s\n", label, to_floor,
                        ok ? "met" : "MISSED");
            met = met && ok;
        }
        const double pass = get("1000000", "BM_EnemyPass"), virt = get("1000000", "BM_EnemyPass_Virtual");
        const double speedup = pass > 0 && virt > 0 ? virt / pass : -1;
        const bool ok = speedup >= 5.0;
        std::printf("GOAL|naive virtual step / melee enemy pass, 1M|%.3f x|>= 5 x|%s\n", speedup,
                    ok ? "met" : "MISSED");
        return met && ok;
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nns per enemy, and ratios (lower is faster):\n");
        std::printf("%8s %10s %10s %10s %10s %12s %12s %14s\n", "enemies", "pass", "nav+anim", "virtual",
                    "floor", "pass/floor", "pass/virtual", "nav+anim/floor");
        for (const auto& [size, m] : per_enemy_) {
            auto get = [&](const char* k) {
                const auto f = m.find(k);
                return f == m.end() ? 0.0 : f->second;
            };
            const double pass = get("BM_EnemyPass"), full = get("BM_EnemyPass_NavAnim"),
                         virt = get("BM_EnemyPass_Virtual"), floor = get("BM_EnemyPass_Baseline");
            std::printf("%8s %10.2f %10.2f %10.2f %10.2f %12.2f %12.2f %14.2f\n", size.c_str(), pass, full,
                        virt, floor, floor > 0 ? pass / floor : 0, virt > 0 ? pass / virt : 0,
                        floor > 0 ? full / floor : 0);
        }
    }

  private:
    std::map<std::string, std::map<std::string, double>> per_enemy_;
};

}  // namespace

BENCHMARK(BM_EnemyPass)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
// 100,000 agents and animators take many minutes to build: the full step stops at 10,000.
BENCHMARK(BM_EnemyPass_NavAnim)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EnemyPass_Virtual)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EnemyPass_Baseline)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    EnemyPassReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    kept_yard().reset();
    const bool met = reporter.goals_met();
    benchmark::Shutdown();
    return met ? 0 : 1;
}
