// Ray casts and sphere overlaps against a city block of 5,000 static boxes, each beside the simplest
// way to answer the same question: testing every box's bounds in turn.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "bench/support/ratio_main.hpp"
#include "engine/physics/physics.hpp"

namespace {

using engine::physics::PhysicsWorld;

// Each baseline iteration visits all of these boxes, so its cost grows linearly with this count.
constexpr int box_count = 5000;
// The benches step through the queries modulo this count, so iteration 256 repeats query 0.
constexpr int query_count = 256;
constexpr float city_size = 700.0f;

// Small deterministic generator so every run measures the same city and the same queries.
struct Lcg {
    std::uint32_t state = 12345;
    float next() {
        state = state * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly, so the largest result is
        // 16777215/16777216 and never 1.
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
    float in(float lo, float hi) { return lo + (hi - lo) * next(); }
};

struct Box {
    glm::vec3 lo, hi;
};

struct Ray {
    glm::vec3 origin, direction;
};

// Holds the same boxes twice: as plain bounds for the baselines and as static bodies in the world.
// Both must come from the same size and position, or the two sides would answer different
// questions.
struct City {
    std::vector<Box> boxes;
    std::vector<Ray> rays;
    std::vector<glm::vec3> centres;
    PhysicsWorld world;

    City() {
        Lcg rng;
        for (int i = 0; i < box_count; ++i) {
            // Braced initialisers run left to right, so the order of draws is fixed. Adding or
            // reordering a draw changes everything generated after it.
            const glm::vec3 size{rng.in(2, 12), rng.in(3, 40), rng.in(2, 12)};
            // The centre sits at half the height so each box stands on y = 0: a height of 40 gives
            // a centre at 20 and a span of 0 to 40.
            const glm::vec3 at{rng.in(0, city_size), size.y * 0.5f, rng.in(0, city_size)};
            boxes.push_back({at - size * 0.5f, at + size * 0.5f});
            engine::physics::BodyDesc b;
            b.kind = engine::physics::BodyKind::static_body;
            b.position = at;
            const auto id = world.create_body(b);
            engine::physics::ColliderDesc c;
            c.id = static_cast<engine::physics::ColliderId>(i + 1);
            c.shape.size = size;
            world.add_collider(id, c);
        }
        for (int i = 0; i < query_count; ++i) {
            const glm::vec3 from{rng.in(0, city_size), rng.in(1, 20), rng.in(0, city_size)};
            // The cosine and sine give the horizontal part length 1, so the vector can't be zero
            // when normalised. Unit length also makes the distances from ray_box true lengths.
            const float angle = rng.in(0, 6.2831853f);
            rays.push_back(
                {from, glm::normalize(glm::vec3(std::cos(angle), rng.in(-0.2f, 0.1f), std::sin(angle)))});
            centres.push_back({rng.in(0, city_size), rng.in(0, 10), rng.in(0, city_size)});
        }
    }
};

// Built on the first call and shared by the benches, which call it before their timed loops so
// that construction isn't measured.
City& city() {
    static City c;
    return c;
}

constexpr float ray_length = 100.0f;
constexpr float sphere_radius = 10.0f;

// Nearest entry of a ray into an axis-aligned box within max_distance, or infinity; like the world's
// query, a ray that starts inside a box does not meet it.
float ray_box(const Ray& r, const Box& b, float max_distance) {
    // Both comparisons are strict, so an origin exactly on a face doesn't count as inside.
    if (glm::all(glm::greaterThan(r.origin, b.lo)) && glm::all(glm::lessThan(r.origin, b.hi)))
        return std::numeric_limits<float>::infinity();
    // t0 to t1 is the stretch of ray inside every slab tested so far. From x = 0 along +x, a box
    // spanning 10 to 20 narrows 0..100 to 10..20, and 10 is returned.
    float t0 = 0.0f, t1 = max_distance;
    for (int a = 0; a < 3; ++a) {
        // A ray parallel to this slab would divide by zero below. It either misses outright or
        // leaves the interval unchanged.
        if (r.direction[a] == 0.0f) {
            if (r.origin[a] < b.lo[a] || r.origin[a] > b.hi[a]) return std::numeric_limits<float>::infinity();
            continue;
        }
        float n = (b.lo[a] - r.origin[a]) / r.direction[a];
        float f = (b.hi[a] - r.origin[a]) / r.direction[a];
        // A negative direction meets the high face first: from 30 along -1, the box 10 to 20 gives
        // n = 20 and f = 10, swapped to 10 and 20.
        if (n > f) std::swap(n, f);
        t0 = std::max(t0, n);
        t1 = std::min(t1, f);
        // Also rejects boxes out of range or behind: an entry at 120 exceeds t1 = 100, and a
        // negative exit falls below t0 = 0.
        if (t0 > t1) return std::numeric_limits<float>::infinity();
    }
    return t0;
}

void BM_Raycast(benchmark::State& state) {
    City& c = city();
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Ray& r = c.rays[i++ % c.rays.size()];
        auto hit = c.world.raycast(r.origin, r.direction, ray_length, {engine::physics::all_layers, false});
        hits += hit.has_value();
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Raycast);

void BM_Raycast_Baseline(benchmark::State& state) {
    City& c = city();
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Ray& r = c.rays[i++ % c.rays.size()];
        float best = std::numeric_limits<float>::infinity();
        for (const Box& b : c.boxes) best = std::min(best, ray_box(r, b, ray_length));
        // A miss leaves best at infinity, which fails this test.
        hits += best <= ray_length;
        benchmark::DoNotOptimize(best);
    }
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Raycast_Baseline);

void BM_OverlapSphere(benchmark::State& state) {
    City& c = city();
    std::vector<engine::physics::Hit> buffer(30);
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        const glm::vec3& centre = c.centres[i++ % c.centres.size()];
        found += c.world.overlap_sphere(centre, sphere_radius, std::span<engine::physics::Hit>(buffer));
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["found_each"] = static_cast<double>(found) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OverlapSphere);

void BM_OverlapSphere_Baseline(benchmark::State& state) {
    City& c = city();
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        const glm::vec3& centre = c.centres[i++ % c.centres.size()];
        std::size_t n = 0;
        for (const Box& b : c.boxes) {
            // The clamp gives the box's nearest point to the centre, or the centre itself when
            // inside. Comparing squares avoids a root: a gap of 5 gives 25, within 100.
            const glm::vec3 d = centre - glm::clamp(centre, b.lo, b.hi);
            n += glm::dot(d, d) <= sphere_radius * sphere_radius;
        }
        // Capped at the size of the buffer in BM_OverlapSphere, so the two found_each counters
        // stay comparable.
        found += std::min<std::size_t>(n, 30);
        benchmark::DoNotOptimize(n);
    }
    state.counters["found_each"] = static_cast<double>(found) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OverlapSphere_Baseline);

}  // namespace

HC_BENCH_MAIN();
