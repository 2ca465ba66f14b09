#include "game/world/distance_switches.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

namespace {

float below(float v) {
    return std::nextafter(v, -std::numeric_limits<float>::infinity());
}
float above(float v) {
    return std::nextafter(v, std::numeric_limits<float>::infinity());
}

}  // namespace

// The square root is correctly rounded and never decreases as its argument grows, so the squared
// distances whose root passes the test form one run below a single float: found here once, by
// stepping from distance² to where the root's verdict changes (a step or two at most).
float DistanceSwitches::squared_limit(Rule rule, float distance) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    if (rule == Rule::exclusive) {
        // On while sqrt(s) < distance: on exactly while s < the smallest s whose root reaches it.
        if (!(distance > 0.0f)) return 0.0f;  // nothing is closer (NaN: never on)
        if (distance == inf) return inf;
        float s = distance * distance;
        while (s > 0.0f && std::sqrt(below(s)) >= distance) s = below(s);
        while (std::sqrt(s) < distance) s = above(s);
        return s;
    }
    // On while !(sqrt(s) > distance): on exactly while !(s > the largest s whose root stays within).
    if (std::isnan(distance)) return distance;  // always on
    if (distance < 0.0f) return -1.0f;          // never on
    if (distance == inf) return inf;
    float s = distance * distance;
    while (std::sqrt(s) > distance) s = below(s);
    while (s < inf && std::sqrt(above(s)) <= distance) s = above(s);
    return s;
}

uint32_t DistanceSwitches::add(engine::Vec3 position, float distance, uint32_t target) {
    x_.push_back(position.x);
    y_.push_back(position.y);
    z_.push_back(position.z);
    limit_.push_back(squared_limit(rule_, distance));
    target_.push_back(target);
    count_target(target, +1);
    state_.push_back(unknown);
    return size() - 1;
}

void DistanceSwitches::count_target(uint32_t target, int change) {
    if (target >= records_of_target_.size()) records_of_target_.resize(target + 1, 0);
    records_of_target_[target] += static_cast<uint32_t>(change);
}

void DistanceSwitches::remove(uint32_t i) {
    count_target(target_[i], -1);
    const uint32_t last = size() - 1;
    if (i != last) {
        x_[i] = x_[last];
        y_[i] = y_[last];
        z_[i] = z_[last];
        limit_[i] = limit_[last];
        target_[i] = target_[last];
        state_[i] = state_[last];
    }
    x_.pop_back();
    y_.pop_back();
    z_.pop_back();
    limit_.pop_back();
    target_.pop_back();
    state_.pop_back();
}

void DistanceSwitches::set_position(uint32_t i, engine::Vec3 p) {
    x_[i] = p.x;
    y_[i] = p.y;
    z_[i] = p.z;
}

void DistanceSwitches::set_settings(uint32_t i, float distance, uint32_t target) {
    limit_[i] = squared_limit(rule_, distance);
    count_target(target_[i], -1);
    count_target(target, +1);
    target_[i] = target;
    state_[i] = unknown;
}

void DistanceSwitches::run(const engine::Vec3* targets, const uint8_t* present, std::size_t target_count,
                           std::vector<uint32_t>& changed) {
    // Every record's target there (slot 0, no target, is never there)?
    bool all_present = true;
    for (std::size_t t = 0; t < records_of_target_.size(); ++t)
        if (records_of_target_[t] > 0 && (t >= target_count || !present[t])) all_present = false;
    if (rule_ == Rule::inclusive)
        all_present ? run_blocks<true>(targets, changed) : run_checked<true>(targets, present, changed);
    else
        all_present ? run_blocks<false>(targets, changed) : run_checked<false>(targets, present, changed);
}

template <bool Inclusive>
bool DistanceSwitches::on(float squared, float limit) {
    return Inclusive ? !(squared > limit) : squared < limit;
}

// Every target is there (the usual frame): records go in blocks through loops with no branch, which
// the compiler vectorises; a block whose records share one target (most do) reads it once. Each
// block's verdicts are compared with the stored states and only the flips are written.
template <bool Inclusive>
void DistanceSwitches::run_blocks(const engine::Vec3* targets, std::vector<uint32_t>& changed) {
    constexpr uint32_t block = 256;
    uint8_t verdict[block];
    const uint32_t n = size();
    for (uint32_t b = 0; b < n; b += block) {
        const uint32_t m = std::min(block, n - b);
        const float* __restrict xs = x_.data() + b;
        const float* __restrict ys = y_.data() + b;
        const float* __restrict zs = z_.data() + b;
        const float* __restrict ls = limit_.data() + b;
        const uint32_t* __restrict ts = target_.data() + b;
        uint32_t mixed = 0;
        for (uint32_t k = 0; k < m; ++k) mixed |= ts[k] ^ ts[0];
        if (mixed == 0) {
            const engine::Vec3 p = targets[ts[0]];
            for (uint32_t k = 0; k < m; ++k) {
                const float dx = xs[k] - p.x, dy = ys[k] - p.y, dz = zs[k] - p.z;
                verdict[k] = on<Inclusive>(dx * dx + dy * dy + dz * dz, ls[k]);
            }
        } else {
            for (uint32_t k = 0; k < m; ++k) {
                const engine::Vec3 p = targets[ts[k]];
                const float dx = xs[k] - p.x, dy = ys[k] - p.y, dz = zs[k] - p.z;
                verdict[k] = on<Inclusive>(dx * dx + dy * dy + dz * dz, ls[k]);
            }
        }
        uint8_t* __restrict ss = state_.data() + b;
        uint8_t flipped = 0;
        for (uint32_t k = 0; k < m; ++k) flipped |= static_cast<uint8_t>(verdict[k] ^ ss[k]);
        if (flipped == 0) continue;
        for (uint32_t k = 0; k < m; ++k)
            if (verdict[k] != ss[k]) {
                ss[k] = verdict[k];
                changed.push_back(b + k);
            }
    }
}

// A target has gone: its records keep their states, so each record checks its target.
template <bool Inclusive>
void DistanceSwitches::run_checked(const engine::Vec3* targets, const uint8_t* present,
                                   std::vector<uint32_t>& changed) {
    const uint32_t n = size();
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t t = target_[i];
        if (!present[t]) continue;
        const float dx = x_[i] - targets[t].x, dy = y_[i] - targets[t].y, dz = z_[i] - targets[t].z;
        const uint8_t v = on<Inclusive>(dx * dx + dy * dy + dz * dz, limit_[i]);
        if (v != state_[i]) {
            state_[i] = v;
            changed.push_back(i);
        }
    }
}

}  // namespace game
