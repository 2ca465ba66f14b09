// The city's batched passes (buildings, lamps, traffic) at 100,000 and 1,000,000 objects, each
// beside two references measured in the same run:
//   Floor: a loop that reads and writes the same bytes as the pass, in dense arrays;
//   Naive: one virtual update per object that reaches its transform, renderer or wheels through
//          separately allocated objects, allocated one by one as an object-per-component engine does.
// Times are per object (items). The target walks 0.4 m a frame, so a few records flip each frame.
#include <memory>
#include <string>
#include <vector>

#include "bench/support/ratio_main.hpp"
#include "engine/core/registrar.hpp"
#include "engine/core/world.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/world/BuildingOptimization.hpp"
#include "game/world/HideBuildings.hpp"
#include "game/world/LightOptimization.hpp"
#include "game/world/LightOptimize.hpp"
#include "game/world/TrafficController.hpp"
#include "game/world/TrafficControllerSystem.hpp"
#include "game/world/register_world.hpp"

using namespace engine;

namespace {

// World constructors call this on each build, and the library may run a benchmark function several
// times while it settles the iteration count, so the flag lets the registrations happen once per
// process.
void register_types() {
    static bool done = false;
    if (done) return;
    done = true;
    register_mesh_renderer();
    register_light();
    register_nav_agent();
    game::register_world_components();
}

// Objects on a square grid 4 m apart round the origin.
Vec3 grid_position(std::size_t i, std::size_t n) {
    // Finds the smallest square that holds n objects: 317 a side for 100,000 (316 * 316 is 99,856,
    // too few) and 1,000 for 1,000,000. It runs again for every object, so calls belong in setup
    // and not in a timed loop.
    std::size_t side = 1;
    while (side * side < n) ++side;
    // The indices become floats before the subtraction, since unsigned values would wrap below
    // zero. With a side of 1,000 the coordinates run from -2,000 to 1,996.
    return Vec3(static_cast<float>(i % side) * 4.0f - side * 2.0f, 0.0f,
                static_cast<float>(i / side) * 4.0f - side * 2.0f);
}

// The target's walk: back and forth along x.
struct Walk {
    float x = 0;
    float step = 0.4f;
    Vec3 next() {
        // The step is taken before the limit is tested, so a returned position can lie up to one
        // step past 200 before the walk turns back. Each bench starts a new Walk at 0, which gives
        // pass, floor and naive the same path.
        x += step;
        if (x > 200 || x < -200) step = -step;
        return Vec3(x, 0, 0);
    }
};

// --- buildings and lamps --------------------------------------------------------------------------

template <class Culled, class Switched, class System>
struct CullingWorld {
    World world;
    System* system = nullptr;
    GameObject* target = nullptr;

    // The world member is already built when this body starts, so the types are registered after
    // it but before the first service, object or component is made.
    explicit CullingWorld(std::size_t n) {
        register_types();
        system = &world.emplace_service<System>(world);
        target = world.create_object("Target");
        std::vector<GameObject*> made;
        made.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            // Each object gets its position, components and settings first, then all go to
            // activate in a single call after the loop. The target is not part of that batch.
            GameObject* o = world.create_object("Culled", persistent_scene, nullptr, false);
            o->set_local_position(grid_position(i, n));
            auto* s = o->template add_component<Switched>();
            auto* c = o->template add_component<Culled>();
            // The lamp instantiation drops this branch at compile time, so its component type
            // needs no meshRenderer member. The switched component is added first because the
            // handle is made from it.
            if constexpr (std::is_same_v<Culled, game::HideBuildings>)
                c->meshRenderer = Handle<mesh_renderer>(s);
            c->target = target;
            // The floor and the naive version use the same 60 m; change all three together or
            // their figures stop describing the same work.
            c->distance = 60.0f;
            made.push_back(o);
        }
        world.activate(made);
    }
};

// The world is built before the timed loop and torn down after it, so neither counts. Moving the
// target is timed, but it happens once a pass whatever n is.
template <class Culled, class Switched, class System>
void culling_pass(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    CullingWorld<Culled, Switched, System> w(n);
    Walk walk;
    for (auto _ : state) {
        w.target->set_position(walk.next());
        w.system->update();
    }
    // Counting objects as items is what makes the goals compare time per object. A pass of 2 ms
    // over 1,000,000 objects is 5e8 items a second, which the reporter turns back into 2 ns.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

// The same bytes as a culling record: position, distance, target index, state.
void culling_floor(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<float> x(n), y(n), z(n), d(n, 60.0f);
    // Each record names slot 1 of the targets array, the one the walk fills, so the loop pays for
    // an indexed load as well as for the record's own bytes.
    std::vector<uint32_t> t(n, 1);
    std::vector<uint8_t> s(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 p = grid_position(i, n);
        x[i] = p.x;
        y[i] = p.y;
        z[i] = p.z;
    }
    Walk walk;
    Vec3 targets[2] = {};
    for (auto _ : state) {
        targets[1] = walk.next();
        // The sum only makes the loop read each input and write each state byte; it is no
        // distance, and the resulting flags are not a culling decision.
        for (std::size_t i = 0; i < n; ++i)
            s[i] = static_cast<uint8_t>(x[i] + y[i] + z[i] + targets[t[i]].x > d[i]);
        // Letting the pointer escape and then clobbering memory keeps the stores alive. Without
        // them the compiler could drop states that the next iteration overwrites.
        benchmark::DoNotOptimize(s.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

// The timed update reads just the position. The other fields keep the positions of neighbouring
// objects apart in memory, unlike the floor's dense arrays.
struct NaiveObject {
    std::string name = "Culled";
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1.0f};
    Mat4 world{1.0f};
    std::vector<void*> components;
};
// The virtual destructor is needed because the benches own derived behaviours through unique_ptr
// to this base.
struct NaiveBehaviour {
    virtual ~NaiveBehaviour() = default;
    virtual void update() = 0;
};
struct NaiveSwitch {
    virtual ~NaiveSwitch() = default;
    NaiveObject* object = nullptr;
    bool enabled = true;
};
// The two modes differ at the boundary: at exactly 60 m the renderer goes off when inclusive is
// false and stays on when it is true. Buildings run with false, lamps with true.
struct NaiveCull final : NaiveBehaviour {
    NaiveObject* object = nullptr;
    NaiveSwitch* renderer = nullptr;
    NaiveObject* target = nullptr;
    float distance = 60.0f;
    bool inclusive = false;
    void update() override {
        // On the 4 m grid each object stands for 16 square metres. A 0.4 m step of a circle 120 m
        // across uncovers about 48, so on average some three objects come into range and three
        // leave it per pass.
        const float d = glm::length(object->position - target->position);
        renderer->enabled = inclusive ? !(d > distance) : d < distance;
    }
};

void culling_naive(benchmark::State& state, bool inclusive) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<std::unique_ptr<NaiveObject>> objects;
    std::vector<std::unique_ptr<NaiveSwitch>> switches;
    std::vector<std::unique_ptr<NaiveBehaviour>> behaviours;
    auto target = std::make_unique<NaiveObject>();
    // Object, switch and behaviour are allocated in turn for each index, so they lie interleaved
    // on the heap. The raw pointers between them survive growth of the vectors, because only the
    // owning unique_ptrs move.
    for (std::size_t i = 0; i < n; ++i) {
        objects.push_back(std::make_unique<NaiveObject>());
        objects.back()->position = grid_position(i, n);
        switches.push_back(std::make_unique<NaiveSwitch>());
        switches.back()->object = objects.back().get();
        auto b = std::make_unique<NaiveCull>();
        b->object = objects.back().get();
        b->renderer = switches.back().get();
        b->target = target.get();
        b->inclusive = inclusive;
        // This must come before the move below, after which b is null. The list costs one more
        // allocation per object and is not read by the timed loop.
        objects.back()->components = {switches.back().get(), b.get()};
        behaviours.push_back(std::move(b));
    }
    Walk walk;
    for (auto _ : state) {
        target->position = walk.next();
        for (auto& b : behaviours) b->update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

void BM_Culling_Pass(benchmark::State& s) {
    culling_pass<game::HideBuildings, mesh_renderer, game::BuildingOptimization>(s);
}
void BM_Culling_Floor(benchmark::State& s) {
    culling_floor(s);
}
void BM_Culling_Naive(benchmark::State& s) {
    culling_naive(s, false);
}
void BM_Lights_Pass(benchmark::State& s) {
    culling_pass<game::LightOptimization, light, game::LightOptimize>(s);
}
void BM_Lights_Floor(benchmark::State& s) {
    culling_floor(s);
}
void BM_Lights_Naive(benchmark::State& s) {
    culling_naive(s, true);
}

// --- traffic ---------------------------------------------------------------------------------------

// Vehicles on one-waypoint routes far ahead of them, four wheels each. The agents have no
// navigation system here, so they refuse their destinations and each vehicle offers it again every
// resend_passes passes (in the city it is taken, once per waypoint).
struct TrafficWorld {
    World world;
    game::TrafficControllerSystem* system = nullptr;

    explicit TrafficWorld(std::size_t n) {
        register_types();
        system = &world.emplace_service<game::TrafficControllerSystem>(world);
        GameObject* far = world.create_object("Waypoint");
        // A million metres is far outside the grid, which reaches 2,000 m at most, so arrival at
        // the waypoint does not enter the measurement.
        far->set_position(Vec3(0, 0, 1e6f));
        std::vector<GameObject*> made;
        made.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            GameObject* car = world.create_object("Car", persistent_scene, nullptr, false);
            car->set_local_position(grid_position(i, n));
            // The agent is added before the controller's fields are filled because nav is a handle
            // to it.
            auto* agent = car->add_component<nav_agent>();
            auto* tc = car->add_component<game::TrafficController>();
            tc->nav = Handle<nav_agent>(agent);
            tc->waypointsContainer.emplace_back(far);
            for (int k = 0; k < 4; ++k) {
                // Wheels are created as children of their car and stay out of the batch; only the
                // cars are handed to activate.
                GameObject* wheel = world.create_object("Wheel", persistent_scene, car, false);
                tc->wheels.emplace_back(wheel);
            }
            made.push_back(car);
        }
        world.activate(made);
    }
};

void traffic_pass(benchmark::State& state, float dt) {
    const auto n = static_cast<std::size_t>(state.range(0));
    TrafficWorld w(n);
    for (auto _ : state) w.system->update(dt);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

// The same bytes: the vehicle's record, its wheels' angle, its route and (a pass in
// resend_passes) its agent handle.
void BM_Traffic_Floor(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    // The initialiser below fills these fields by position, so reordering them means reordering
    // its fifteen values too.
    struct Record {
        Vec3 position;
        Quat inverse_rotation;
        Vec3 inverse_scale;
        int32_t current, passed, lap;
        float radius;
        uint32_t begin, count;
        int32_t sent;
        uint32_t resend_at;
        uint8_t jammed, standing, driven, written;
    };
    std::vector<Record> records(n);
    std::vector<float> angles(n, 0.0f);
    std::vector<SlotId> agents(n);
    // One waypoint per vehicle: begin is the vehicle's own index and current stays 0, so each
    // vehicle reads a different route entry.
    std::vector<Vec3> route(n, Vec3(0, 0, 1e6f));
    for (std::size_t i = 0; i < n; ++i) {
        records[i] = Record{grid_position(i, n),
                            Quat(1, 0, 0, 0),
                            Vec3(1),
                            0,
                            0,
                            0,
                            4.0f,
                            uint32_t(i),
                            1,
                            -1,
                            0,
                            0,
                            0,
                            0xf,
                            0};
    }
    uint32_t pass = 0;
    for (auto _ : state) {
        ++pass;
        for (std::size_t i = 0; i < n; ++i) {
            Record& r = records[i];
            // One subtraction is enough because the stored angle is always below 360 and the step
            // is 72. The angles go 0, 72, 144, 216, 288 and then 360, which becomes 0 again.
            const float a = angles[i] + 72.0f;
            angles[i] = a >= 360.0f ? a - 360.0f : a;
            const Vec3 wp = route[r.begin + r.current];
            // The counter is 1 in the first pass and resend_at starts at 0, so every vehicle sends
            // at once and then again resend_passes later. All records stay in step, so this cost
            // comes in bursts.
            if (pass >= r.resend_at) {
                r.sent += static_cast<int32_t>(agents[i].index);
                r.resend_at = pass + game::TrafficControllerSystem::resend_passes;
            }
            // The waypoint takes the vehicle's own height, so a difference in altitude does not
            // count towards the distance. The offset is then turned and scaled into the vehicle's
            // space.
            const Vec3 local =
                (r.inverse_rotation * (Vec3(wp.x, r.position.y, wp.z) - r.position)) * r.inverse_scale;
            // The comparison adds 0 or 1 without a branch. Here it adds 0, as the waypoint is
            // about a million metres off and the radius is 4, but the sum still has to be worked
            // out.
            r.passed += glm::length(local) < r.radius;
        }
        benchmark::DoNotOptimize(records.data());
        benchmark::DoNotOptimize(angles.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

// Serves for vehicles, wheels and the waypoint alike, so a run allocates five per vehicle plus
// one: 5,000,001 for 1,000,000 vehicles.
struct NaiveTransform {
    std::string name = "Wheel";
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1.0f};
    Mat4 world{1.0f};
    std::vector<void*> components;
};
struct NaiveAgent {
    virtual ~NaiveAgent() = default;
    Vec3 destination{0.0f};
    bool has = false;
};
// Needs at least one waypoint, since update indexes the list without a check. It writes the
// agent's destination on every call, where the floor touches the agent once in resend_passes
// passes.
struct NaiveVehicle final : NaiveBehaviour {
    NaiveTransform* self = nullptr;
    NaiveAgent* agent = nullptr;
    NaiveTransform* wheels[4] = {};
    std::vector<NaiveTransform*> waypoints;
    int current = 0, passed = 0, lap = 0;
    float radius = 4.0f;
    Quat turn{1, 0, 0, 0};
    void update() override {
        // Each wheel gets its own quaternion product, load and store, against the single angle per
        // vehicle that the floor keeps.
        for (NaiveTransform* w : wheels) w->rotation = w->rotation * turn;
        const Vec3 wp = waypoints[current]->position;
        agent->destination = wp;
        agent->has = true;
        // The conjugate equals the inverse only for a unit quaternion, which rotation is here as
        // it keeps its initial value.
        const Vec3 local =
            glm::conjugate(self->rotation) * (Vec3(wp.x, self->position.y, wp.z) - self->position);
        // The index advances only inside the radius. With a single waypoint, arriving would take
        // current from 0 to 1, wrap it back to 0 and count a lap.
        if (glm::length(local) < radius && ++current >= static_cast<int>(waypoints.size())) {
            current = 0;
            ++lap;
        }
    }
};

void BM_Traffic_Naive(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<std::unique_ptr<NaiveTransform>> transforms;
    std::vector<std::unique_ptr<NaiveAgent>> agents;
    std::vector<std::unique_ptr<NaiveBehaviour>> behaviours;
    auto far = std::make_unique<NaiveTransform>();
    far->position = Vec3(0, 0, 1e6f);
    // 432 degrees is one full turn plus the 72 the floor adds. It is 1/50 s at 21,600 degrees a
    // second, a speed that gives exactly 360 in 1/60 s.
    const Quat turn = glm::angleAxis(glm::radians(432.0f), Vec3(1, 0, 0));
    for (std::size_t i = 0; i < n; ++i) {
        transforms.push_back(std::make_unique<NaiveTransform>());
        NaiveTransform* self = transforms.back().get();
        self->position = grid_position(i, n);
        agents.push_back(std::make_unique<NaiveAgent>());
        auto v = std::make_unique<NaiveVehicle>();
        v->self = self;
        v->agent = agents.back().get();
        // The reference matters: assigning through it fills the vehicle's wheel array, where a
        // copy would leave null pointers for update to follow.
        for (auto& w : v->wheels) {
            transforms.push_back(std::make_unique<NaiveTransform>());
            w = transforms.back().get();
        }
        v->waypoints = {far.get()};
        v->turn = turn;
        behaviours.push_back(std::move(v));
    }
    for (auto _ : state) {
        for (auto& b : behaviours) b->update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

// 1/50 s: each frame leaves the wheels 72 degrees on, so every vehicle's wheel angle changes.
void BM_Traffic_Pass(benchmark::State& s) {
    traffic_pass(s, 1.0f / 50.0f);
}
// The same, with every wheel's rotation read after each pass, as if all of them were drawn: the
// price of working the turn out where it is read.
void BM_Traffic_PassReadingEveryWheel(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    TrafficWorld w(n);
    // The wheel pointers are gathered before timing, so the loop measures the update and the
    // rotation reads but not the walk over components and references.
    std::vector<GameObject*> wheels;
    for (Component* c : w.world.components_of<game::TrafficController>())
        for (const ObjectRef& r : static_cast<game::TrafficController*>(c)->wheels) wheels.push_back(r.get());
    for (auto _ : state) {
        w.system->update(1.0f / 50.0f);
        float sum = 0;
        for (const GameObject* wheel : wheels) sum += wheel->local_rotation().x;
        benchmark::DoNotOptimize(sum);
    }
    // Items are vehicles and not wheels, so the figure is the cost per vehicle including its four
    // reads.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}
// 1/60 s: a frame turns the wheels exactly once round, which leaves them as they were.
void BM_Traffic_PassWholeTurns(benchmark::State& s) {
    traffic_pass(s, 1.0f / 60.0f);
}

}  // namespace

// Starts without an arrow because each use supplies it. The argument becomes part of the run's
// name, as in "BM_Culling_Pass/100000", and the goals below must spell that exactly or they find
// no run and count as missed.
#define WORLD_SIZES Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
// None of these names contains "Baseline", so the ratio list finds nothing to compare them with
// and the goals carry the comparison.
BENCHMARK(BM_Culling_Floor)->WORLD_SIZES;
BENCHMARK(BM_Culling_Pass)->WORLD_SIZES;
BENCHMARK(BM_Culling_Naive)->WORLD_SIZES;
BENCHMARK(BM_Lights_Floor)->WORLD_SIZES;
BENCHMARK(BM_Lights_Pass)->WORLD_SIZES;
BENCHMARK(BM_Lights_Naive)->WORLD_SIZES;
BENCHMARK(BM_Traffic_Floor)->WORLD_SIZES;
BENCHMARK(BM_Traffic_Pass)->WORLD_SIZES;
// This run and the next have no goal; they are reported for information and cannot fail the
// program.
BENCHMARK(BM_Traffic_PassWholeTurns)->WORLD_SIZES;
BENCHMARK(BM_Traffic_PassReadingEveryWheel)->WORLD_SIZES;
BENCHMARK(BM_Traffic_Naive)->WORLD_SIZES;

// At most 1.5 times the floor: 1.4 ns against 1.0 ns is met, 1.6 ns is missed. Goals register
// before main starts, in variables named after their line, so two cannot share one.
HC_BENCH_GOAL({"building culling pass / dense floor, 100k", "BM_Culling_Pass/100000",
               "BM_Culling_Floor/100000", 1.5, false, "x"});
HC_BENCH_GOAL({"building culling pass / dense floor, 1M", "BM_Culling_Pass/1000000",
               "BM_Culling_Floor/1000000", 1.5, false, "x"});
// Here the naive run is divided by the pass and true asks for at least the limit: 12 ns over 2 ns
// gives 6 and is met, 9 ns over 2 ns gives 4.5 and is missed.
HC_BENCH_GOAL({"naive culling / building culling pass, 1M", "BM_Culling_Naive/1000000",
               "BM_Culling_Pass/1000000", 5.0, true, "x"});
HC_BENCH_GOAL({"lamp pass / dense floor, 100k", "BM_Lights_Pass/100000", "BM_Lights_Floor/100000", 1.5, false,
               "x"});
HC_BENCH_GOAL({"lamp pass / dense floor, 1M", "BM_Lights_Pass/1000000", "BM_Lights_Floor/1000000", 1.5, false,
               "x"});
HC_BENCH_GOAL({"naive lamps / lamp pass, 1M", "BM_Lights_Naive/1000000", "BM_Lights_Pass/1000000", 5.0, true,
               "x"});
HC_BENCH_GOAL({"traffic pass / dense floor, 100k", "BM_Traffic_Pass/100000", "BM_Traffic_Floor/100000", 1.5,
               false, "x"});
HC_BENCH_GOAL({"traffic pass / dense floor, 1M", "BM_Traffic_Pass/1000000", "BM_Traffic_Floor/1000000", 1.5,
               false, "x"});
HC_BENCH_GOAL({"naive traffic / traffic pass, 1M", "BM_Traffic_Naive/1000000", "BM_Traffic_Pass/1000000", 5.0,
               true, "x"});

// Filtering out runs that a goal names also makes the exit code 1, since a goal without its runs
// counts as missed.
HC_BENCH_MAIN()
