// A batched pass over one component type: each active component moves its own position by its
// velocity. Measured against, in the same run:
//  - the floor: the same loop over a dense array of records of the same size, reading and writing
//    the same bytes at the same offsets, with no active check;
//  - a naive object-per-component update: every object and every component allocated one by one,
//    as a scene loader makes them (names, component lists, the transform as a component of its own,
//    a renderer and a collider beside the moving component), each component updated through a
//    virtual call that checks its object and moves the object's transform through the object;
//  - the same with the transform kept inside the object (one hop fewer), for comparison.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "bench/support/ratio_main.hpp"
#include "engine/core/registrar.hpp"

using namespace engine;

namespace {

constexpr float dt = 1.0f / 60;

class bench_mover : public Component {
  public:
    Vec3 position{0};
    Vec3 velocity{1, 0, 0.5f};
};

void register_types() {
    static const bool done = [] {
        register_component<bench_mover>("bench_mover");
        return true;
    }();
    (void)done;
}

struct World_with_movers {
    World world;
    explicit World_with_movers(int count) {
        register_types();
        for (int i = 0; i < count; ++i) {
            GameObject* o = world.create_object("building_" + std::to_string(i));
            auto* m = o->add_component<bench_mover>();
            m->velocity = Vec3(static_cast<float>(i % 7), 0, 1);
        }
        world.step(dt);
    }
};

// One world per size, kept between the two pass benchmarks.
World& movers(int count) {
    static std::unique_ptr<World_with_movers> w;
    static int size = 0;
    if (size != count) {
        w.reset();
        w = std::make_unique<World_with_movers>(count);
        size = count;
    }
    return w->world;
}

void BM_Storage_EachActive(benchmark::State& state) {
    World& w = movers(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        w.each_active<bench_mover>([](bench_mover& m) { m.position += m.velocity * dt; });
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Storage_RangeFor(benchmark::State& state) {
    World& w = movers(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (bench_mover& m : w.active_components<bench_mover>()) m.position += m.velocity * dt;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The list of every live component, checking each one's active state as older passes do.
void BM_Storage_ComponentsOf(benchmark::State& state) {
    World& w = movers(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (Component* c : w.components_of<bench_mover>()) {
            if (!c->is_active_and_enabled()) continue;
            auto* m = static_cast<bench_mover*>(c);
            m->position += m->velocity * dt;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same list with the active check reading the object, as the check was before the state was
// kept beside the component.
void BM_Storage_ComponentsOfObjectCheck(benchmark::State& state) {
    World& w = movers(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (Component* c : w.components_of<bench_mover>()) {
            if (!c->enabled() || c->destroyed() || !c->game_object().active_in_hierarchy()) continue;
            auto* m = static_cast<bench_mover*>(c);
            m->position += m->velocity * dt;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The floor: records of the component's size, position and velocity where the component has them.
struct alignas(bench_mover) FloorRecord {
    unsigned char header[sizeof(Component)];
    Vec3 position{0};
    Vec3 velocity{1, 0, 0.5f};
};
static_assert(sizeof(FloorRecord) == sizeof(bench_mover));

void BM_Storage_Floor(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<FloorRecord> records(count);
    for (std::size_t i = 0; i < count; ++i) records[i].velocity = Vec3(static_cast<float>(i % 7), 0, 1);
    for (auto _ : state) {
        for (FloorRecord& r : records) r.position += r.velocity * dt;
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(records.data());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The naive engine.
struct NaiveBehaviour;
struct NaiveTransform {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
    Mat4 world_matrix{1.0f};
};
struct NaiveObject {
    std::string name;
    std::string tag = "Untagged";
    bool active = true;
    NaiveTransform* transform = nullptr;  // separately allocated, or...
    NaiveTransform inline_transform;      // ...kept inside the object
    std::vector<NaiveBehaviour*> components;
};
struct NaiveBehaviour {
    virtual ~NaiveBehaviour() = default;
    virtual void update() = 0;
    NaiveObject* object = nullptr;
    bool enabled = true;
};
struct NaiveMover final : NaiveBehaviour {
    Vec3 velocity{1, 0, 0.5f};
    void update() override {
        if (enabled && object->active) object->transform->position += velocity * dt;
    }
};
struct NaiveInlineMover final : NaiveBehaviour {
    Vec3 velocity{1, 0, 0.5f};
    void update() override {
        if (enabled && object->active) object->inline_transform.position += velocity * dt;
    }
};
struct NaiveRenderer final : NaiveBehaviour {
    std::string mesh = "building_mesh";
    Vec4 colour{1};
    void update() override {}
};
struct NaiveCollider final : NaiveBehaviour {
    Vec3 centre{0}, size{1};
    void update() override {}
};

template <class Mover>
struct NaiveScene {
    std::vector<std::unique_ptr<NaiveObject>> objects;
    std::vector<std::unique_ptr<NaiveTransform>> transforms;
    std::vector<std::unique_ptr<NaiveBehaviour>> owned;
    std::vector<NaiveBehaviour*> updates;  // the components with an update, in creation order
    explicit NaiveScene(int count) {
        for (int i = 0; i < count; ++i) {
            auto o = std::make_unique<NaiveObject>();
            o->name = "building_" + std::to_string(i);
            if constexpr (std::is_same_v<Mover, NaiveMover>) {
                transforms.push_back(std::make_unique<NaiveTransform>());
                o->transform = transforms.back().get();
            }
            auto add = [&](std::unique_ptr<NaiveBehaviour> b) {
                b->object = o.get();
                o->components.push_back(b.get());
                owned.push_back(std::move(b));
            };
            add(std::make_unique<NaiveRenderer>());
            add(std::make_unique<NaiveCollider>());
            auto mover = std::make_unique<Mover>();
            mover->velocity = Vec3(static_cast<float>(i % 7), 0, 1);
            updates.push_back(mover.get());
            add(std::move(mover));
            objects.push_back(std::move(o));
        }
    }
};

template <class Mover>
void naive_pass(benchmark::State& state) {
    NaiveScene<Mover> scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (NaiveBehaviour* b : scene.updates) b->update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
void BM_Storage_NaiveVirtual(benchmark::State& state) {
    naive_pass<NaiveMover>(state);
}
void BM_Storage_NaiveInlineTransform(benchmark::State& state) {
    naive_pass<NaiveInlineMover>(state);
}

}  // namespace

BENCHMARK(BM_Storage_Floor)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_Storage_EachActive)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_Storage_RangeFor)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_Storage_ComponentsOf)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_Storage_ComponentsOfObjectCheck)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_Storage_NaiveVirtual)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_Storage_NaiveInlineTransform)->Arg(100000)->Arg(1000000);

HC_BENCH_GOAL({"storage pass / dense floor, 100k objects", "BM_Storage_EachActive/100000",
               "BM_Storage_Floor/100000", 1.5, false, "x"});
HC_BENCH_GOAL({"storage pass / dense floor, 1M objects", "BM_Storage_EachActive/1000000",
               "BM_Storage_Floor/1000000", 1.5, false, "x"});
HC_BENCH_GOAL({"storage range-for / dense floor, 1M objects", "BM_Storage_RangeFor/1000000",
               "BM_Storage_Floor/1000000", 1.5, false, "x"});
HC_BENCH_GOAL({"naive virtual update / storage pass, 1M objects", "BM_Storage_NaiveVirtual/1000000",
               "BM_Storage_EachActive/1000000", 5.0, true, "x"});

HC_BENCH_MAIN()
