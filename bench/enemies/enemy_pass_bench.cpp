// The batched melee-enemy pass at 1,000 to 1,000,000 thugs, per enemy:
//   BM_EnemyPass          the pass over EnemyAI with its health bar and target, no agent or animator
//   BM_EnemyPass_NavAnim  the same with a navigation agent on the mesh and an animation controller
//   BM_EnemyPass_Virtual  a naive object-per-component step: every object, transform and component
//                         allocated one by one, one virtual update per enemy that reaches its
//                         transform, bar, target and waypoints through their objects
//   BM_EnemyPass_Baseline the same-bytes floor: one loop over a dense array holding just the values
//                         the step reads and writes, references as indexes into a table of points
// The naive step and the floor run the same tests and arithmetic as the pass's steady paths
// (Steady::step), including its remembered look rotation and its unchanged-bar skip.
// Half the thugs patrol toward a far waypoint, half stand facing a hero inside their watch band:
// no state changes, no routines, nobody turns (a steady frame). Ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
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
const Vec3 far_at(30.0f, 0.0f, 30.0f);

// Facing the hero already, as a thug that has watched him for a while: a steady frame turns nobody.
Quat facing(Vec3 at) {
    const Vec3 d = hero_at - at;
    if (!(d.x * d.x + d.z * d.z > 1e-8f)) return Quat(1, 0, 0, 0);
    return glm::angleAxis(std::atan2(d.x, d.z), Vec3(0, 1, 0));
}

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
        far_point->set_position(far_at);
        for (int i = 0; i < count; ++i) {
            GameObject* o = world->create_object("Thug");
            o->set_position(place(i));
            o->set_rotation(facing(place(i)));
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

// The frame step's steady paths (Idle in the watch band, Patrol toward a far waypoint) on plain
// values, for the floor and the naive step: the same tests and arithmetic as the pass, nothing
// more. `Thug` holds the enemy's own values wherever the caller keeps them.
struct Steady {
    static float clamp01(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }
    // The rotation looking along a horizontal direction, worked out again only for a new direction.
    struct LookMemo {
        bool known = false;
        uint32_t x = 0, z = 0;
        Quat wanted{1, 0, 0, 0};
    };
    // Look: turn toward the target on the ground plane, writing only a rotation that changes.
    static void look(Quat& rotation, Vec3 position, Vec3 target, float speed, LookMemo& memo) {
        Vec3 d = target - position;
        d.y = 0;
        if (!(d.x * d.x + d.z * d.z > 1e-8f)) return;
        const auto x = std::bit_cast<uint32_t>(d.x), z = std::bit_cast<uint32_t>(d.z);
        if (!memo.known || x != memo.x || z != memo.z)
            memo = {true, x, z, glm::angleAxis(std::atan2(d.x, d.z), Vec3(0, 1, 0))};
        const Quat wanted = memo.wanted;
        if (std::abs(glm::dot(rotation, wanted)) > 1.0f - 1e-7f) return;
        const float f = clamp01(dt * speed);
        if (f <= 0) return;
        rotation = glm::normalize(glm::slerp(rotation, wanted, f));
    }
    static void smooth(float& v, float goal, float factor) { v = clamp01(v + (goal - v) * clamp01(factor)); }
    static bool reached(Vec3 position, Quat rotation, Vec3 scale, Vec3 point, float radius) {
        point.y = position.y;
        const Vec3 local = glm::conjugate(rotation) * (point - position) / scale;
        return glm::length(local) < radius;
    }

    template <class Thug>
    static void step(Thug& t, Vec3& position, Quat& rotation, Vec3 scale, Vec3 target, Vec3 waypoint,
                     float& bar) {
        if (t.isDie) {
            show(bar, 0);
            return;
        }
        show(bar, static_cast<float>(t.health));
        if (t.isHit) ++t.health;    // never in a steady frame
        if (t.agent) t.health = 0;  // stands for the agent's speed and stopping distance: none here
        if (t.state == State::Idle) {
            look(rotation, position, target, t.lookAtSpeed, t.look);
            const float d = glm::distance(position, target);
            // The watch band: no state change, as DetectDistance leaves it.
            if (d <= t.minDistanceToAttack ||
                (t.maxDistanceToWalk < d && d < t.maxDistanceToRun && !t.checkDalayWalk) ||
                (d > t.maxDistanceToRun && !t.checkDalayWalk && !t.checkDalayRun))
                t.state = State::Walk;
            t.isAttacking = true;
            smooth(t.input, 0.0f, t.dumping);
        } else if (t.state == State::Patrol) {
            t.isAttacking = false;
            smooth(t.input, t.isPatrolIdle ? 0.0f : 0.5f, t.dumping);
        }
        if (t.isPlayerDetect) return;
        if (t.waypoints == 0) return;
        if (reached(position, rotation, scale, waypoint, static_cast<float>(t.radius))) ++t.currentWaypoint;
        if (t.animator) t.health = 0;  // stands for the animator's parameters: none here
    }
    // The bar shows its range's part of the value, written only when that changes.
    static void show(float& bar, float v) {
        v = v < 0 ? 0 : (v > 100 ? 100 : v);
        if (bar != v) bar = v;
    }
};

// The fields of an enemy that its steady step reads or writes.
struct ThugFields {
    float input = 0;
    float dumping = 0.1f;
    float minDistanceToAttack = 0.5f, maxDistanceToWalk = 200, maxDistanceToRun = 400;
    float lookAtSpeed = 4;
    int health = 100;
    State state = State::Idle;
    int currentWaypoint = 0;
    int radius = 0;
    int waypoints = 1;
    bool isDie = false, isHit = false, isAttacking = false, isPatrolIdle = false, isPlayerDetect = false;
    bool checkDalayWalk = false, checkDalayRun = false;
    uint32_t agent = 0, animator = 0;  // none
    Steady::LookMemo look;
};

// The naive object-per-component layout: every object, its transform and each component its own
// allocation, made one by one as a scene loader makes them; the update reaches its transform, its
// health bar, its target and its waypoints through their objects.
struct FakeTransform {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
    Mat4 world{1.0f};
};
struct FakeObject {
    std::string name = "Thug";
    std::string tag = "Untagged";
    bool active = true;
    FakeTransform* transform = nullptr;
    std::vector<void*> components;
};
struct FakeSlider {
    virtual ~FakeSlider() = default;
    FakeObject* object = nullptr;
    float value = 0, min = 0, max = 100;
};

class VirtualEnemy {
  public:
    virtual ~VirtualEnemy() = default;
    virtual void update() = 0;
    FakeObject* object = nullptr;
    bool enabled = true;
};

class VirtualThug final : public VirtualEnemy {
  public:
    ThugFields fields;
    FakeSlider* bar = nullptr;
    FakeObject* target = nullptr;
    std::vector<FakeObject*> waypoints;

    void update() override {
        if (!enabled || !object->active) return;
        FakeTransform& t = *object->transform;
        const Vec3 wp =
            waypoints.empty() ? Vec3(0.0f) : waypoints[fields.currentWaypoint]->transform->position;
        Steady::step(fields, t.position, t.rotation, t.scale, target->transform->position, wp, bar->value);
    }
};

FakeObject* fake_object(std::vector<std::unique_ptr<FakeObject>>& objects,
                        std::vector<std::unique_ptr<FakeTransform>>& transforms, Vec3 at) {
    objects.push_back(std::make_unique<FakeObject>());
    transforms.push_back(std::make_unique<FakeTransform>());
    objects.back()->transform = transforms.back().get();
    objects.back()->transform->position = at;
    return objects.back().get();
}

void BM_EnemyPass_Virtual(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<FakeObject>> objects;
    std::vector<std::unique_ptr<FakeTransform>> transforms;
    std::vector<std::unique_ptr<FakeSlider>> bars;
    std::vector<std::unique_ptr<VirtualEnemy>> enemies;
    FakeObject* hero = fake_object(objects, transforms, hero_at);
    FakeObject* far_point = fake_object(objects, transforms, far_at);
    for (int i = 0; i < count; ++i) {
        FakeObject* o = fake_object(objects, transforms, place(i));
        o->transform->rotation = facing(place(i));
        FakeObject* bar_object = fake_object(objects, transforms, place(i) + Vec3(0, 2, 0));
        bars.push_back(std::make_unique<FakeSlider>());
        bars.back()->object = bar_object;
        bar_object->components.push_back(bars.back().get());
        auto e = std::make_unique<VirtualThug>();
        e->object = o;
        e->bar = bars.back().get();
        e->target = hero;
        e->waypoints = {far_point};
        e->fields.state = i % 2 ? State::Idle : State::Patrol;
        o->components.push_back(e.get());
        enemies.push_back(std::move(e));
    }
    for (auto _ : state) {
        for (auto& e : enemies) e->update();
        benchmark::ClobberMemory();
    }
    float sum = 0;
    for (auto& b : bars) sum += b->value;
    for (auto& e : enemies) sum += static_cast<VirtualThug&>(*e).fields.input;
    benchmark::DoNotOptimize(sum);
    report_per_enemy(state, count);
}

// The floor: one dense array of just the bytes the steady step reads and writes (the enemy's
// fields, its placement and its bar), with the target and the waypoint in a small table of points
// read by index.
struct DenseThug {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
    bool moved = false;  // the placement must be read again
    ThugFields fields;
    float bar = 0;
    uint32_t target = 0, waypoint = 1;
};

void reread(DenseThug& t) {
    t.moved = false;
    t.scale = Vec3(1);
}

void fill(DenseThug& t, int i) {
    t.position = place(i);
    t.rotation = facing(place(i));
    t.scale = Vec3(1);
    t.fields.state = i % 2 ? State::Idle : State::Patrol;
}

template <class Record, class Thug>
void dense_pass(benchmark::State& state, std::vector<Record>& records, Thug thug) {
    const Vec3 points[2] = {hero_at, far_at};
    for (auto _ : state) {
        for (Record& r : records) {
            DenseThug& t = thug(r);
            if (t.moved) reread(t);
            Steady::step(t.fields, t.position, t.rotation, t.scale, points[t.target], points[t.waypoint],
                         t.bar);
        }
        benchmark::ClobberMemory();
    }
    float sum = 0;
    for (Record& r : records) sum += thug(r).bar + thug(r).fields.input;
    benchmark::DoNotOptimize(sum);
}

void BM_EnemyPass_Baseline(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<DenseThug> thugs(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) fill(thugs[static_cast<std::size_t>(i)], i);
    dense_pass(state, thugs, [](DenseThug& t) -> DenseThug& { return t; });
    report_per_enemy(state, count);
}

// Not a goal, to tell the pass's costs apart: the floor's records each at the start of a slot as
// large as an EnemyAI's, behind a header the size of the component's own, as the pass finds its
// enemies in their storage.
struct SlotThug {
    unsigned char header[sizeof(Component) + sizeof(void*)];
    DenseThug thug;
    unsigned char rest[sizeof(EnemyAI) - sizeof(Component) - sizeof(void*) - sizeof(DenseThug)];
};
static_assert(sizeof(SlotThug) == sizeof(EnemyAI));

void BM_EnemyPass_SlotFloor(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<SlotThug> slots(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) fill(slots[static_cast<std::size_t>(i)].thug, i);
    dense_pass(state, slots, [](SlotThug& s) -> DenseThug& { return s.thug; });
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
        std::printf("%8s %10s %10s %10s %10s %11s %12s %12s %14s\n", "enemies", "pass", "nav+anim", "virtual",
                    "floor", "slot floor", "pass/floor", "pass/virtual", "nav+anim/floor");
        for (const auto& [size, m] : per_enemy_) {
            auto get = [&](const char* k) {
                const auto f = m.find(k);
                return f == m.end() ? 0.0 : f->second;
            };
            const double pass = get("BM_EnemyPass"), full = get("BM_EnemyPass_NavAnim"),
                         virt = get("BM_EnemyPass_Virtual"), floor = get("BM_EnemyPass_Baseline"),
                         slot = get("BM_EnemyPass_SlotFloor");
            std::printf("%8s %10.2f %10.2f %10.2f %10.2f %11.2f %12.2f %12.2f %14.2f\n", size.c_str(), pass,
                        full, virt, floor, slot, floor > 0 ? pass / floor : 0, virt > 0 ? pass / virt : 0,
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
BENCHMARK(BM_EnemyPass_SlotFloor)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    EnemyPassReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    kept_yard().reset();
    const bool met = reporter.goals_met();
    benchmark::Shutdown();
    return met ? 0 : 1;
}
