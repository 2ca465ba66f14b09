// 200 agents walking a city grid, against the same number of points moved straight at their
// targets with no mesh, no avoidance and no paths.
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/support/ratio_main.hpp"
#include "engine/nav/nav.hpp"

namespace {

constexpr int agent_count = 200;
constexpr int blocks = 10;           // blocks per side
constexpr float pitch = 20.0f;       // block plus street
constexpr float block_side = 14.0f;  // leaves 6 m streets
constexpr float step = 1.0f / 60.0f;

// A fixed sequence, the same on every platform.
struct Lcg {
    std::uint32_t state = 12345u;
    float next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

// A point on a street: on a line between blocks, anywhere along it.
glm::vec3 street_point(Lcg& rng) {
    const float line = std::floor(rng.next() * blocks) * pitch + (pitch - block_side) * 0.5f;
    const float along = 2.0f + rng.next() * (blocks * pitch - 4.0f);
    return rng.next() < 0.5f ? glm::vec3(line, 0, along) : glm::vec3(along, 0, line);
}

std::shared_ptr<const engine::NavMesh> city_mesh() {
    static auto mesh = [] {
        engine::NavGeometry g;
        g.add_floor(0, 0, blocks * pitch, blocks * pitch);
        for (int x = 0; x < blocks; ++x)
            for (int z = 0; z < blocks; ++z)
                g.add_obstacle({{x * pitch + pitch * 0.5f + 3.0f, 10.0f, z * pitch + pitch * 0.5f + 3.0f},
                                {block_side * 0.5f, 10.0f, block_side * 0.5f},
                                0.0f});
        return std::make_shared<const engine::NavMesh>(engine::NavMeshBuilder().build(g));
    }();
    return mesh;
}

void BM_CityCrowdStep(benchmark::State& state) {
    engine::NavCrowdSettings settings;
    settings.capacity = agent_count;
    engine::NavCrowd crowd(city_mesh(), settings);
    Lcg rng;
    std::vector<engine::NavAgentId> ids;
    for (int i = 0; i < agent_count; ++i) {
        ids.push_back(crowd.add_agent(street_point(rng)));
        crowd.set_destination(ids.back(), street_point(rng));
    }
    for (int i = 0; i < 120; ++i) crowd.update(step);  // past the first plans
    std::int64_t arrivals = 0;
    for (auto _ : state) {
        crowd.update(step);
        // What the game asks each frame: how far is left, and a new goal on arrival.
        for (engine::NavAgentId id : ids) {
            if (crowd.remaining_distance(id) < 1.0f) {
                crowd.set_destination(id, street_point(rng));
                ++arrivals;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * agent_count);
    state.counters["arrivals"] = static_cast<double>(arrivals);  // shows the agents really walk
}
BENCHMARK(BM_CityCrowdStep);

void BM_CityCrowdStep_Baseline(benchmark::State& state) {
    Lcg rng;
    std::vector<glm::vec3> points, targets;
    for (int i = 0; i < agent_count; ++i) {
        points.push_back(street_point(rng));
        targets.push_back(street_point(rng));
    }
    const float speed = 3.5f;
    for (auto _ : state) {
        for (int i = 0; i < agent_count; ++i) {
            const glm::vec3 d = targets[i] - points[i];
            const float len = glm::length(d);
            if (len < 1.0f) {
                targets[i] = street_point(rng);
                continue;
            }
            points[i] += d * (std::min(len, speed * step) / len);
        }
        benchmark::DoNotOptimize(points.data());
    }
    state.SetItemsProcessed(state.iterations() * agent_count);
}
BENCHMARK(BM_CityCrowdStep_Baseline);

// The same step timed per step rather than per agent, for the goal.
void BM_CityCrowdStep_Step(benchmark::State& state) {
    BM_CityCrowdStep(state);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CityCrowdStep_Step);

}  // namespace

// Per crowd step of 200 agents (the bench counts agents as items, so the goal is per step).
HC_BENCH_GOAL({"navigation: 200 agents, one crowd step", "BM_CityCrowdStep_Step", "", 0.5, false, "ms"});

HC_BENCH_MAIN();
