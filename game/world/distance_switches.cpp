#include "game/world/distance_switches.hpp"

#include <cmath>

namespace game {

uint32_t DistanceSwitches::add(engine::Vec3 position, float distance, uint32_t target) {
    x_.push_back(position.x);
    y_.push_back(position.y);
    z_.push_back(position.z);
    distance_.push_back(distance);
    target_.push_back(target);
    state_.push_back(unknown);
    return size() - 1;
}

void DistanceSwitches::remove(uint32_t i) {
    const uint32_t last = size() - 1;
    if (i != last) {
        x_[i] = x_[last];
        y_[i] = y_[last];
        z_[i] = z_[last];
        distance_[i] = distance_[last];
        target_[i] = target_[last];
        state_[i] = state_[last];
    }
    x_.pop_back();
    y_.pop_back();
    z_.pop_back();
    distance_.pop_back();
    target_.pop_back();
    state_.pop_back();
}

void DistanceSwitches::set_position(uint32_t i, engine::Vec3 p) {
    x_[i] = p.x;
    y_[i] = p.y;
    z_[i] = p.z;
}

void DistanceSwitches::set_settings(uint32_t i, float distance, uint32_t target) {
    distance_[i] = distance;
    target_[i] = target;
    state_[i] = unknown;
}

void DistanceSwitches::run(const engine::Vec3* targets, const uint8_t* present,
                           std::vector<uint32_t>& changed) {
    if (rule_ == Rule::inclusive)
        run_rule<true>(targets, present, changed);
    else
        run_rule<false>(targets, present, changed);
}

template <bool Inclusive>
void DistanceSwitches::run_rule(const engine::Vec3* targets, const uint8_t* present,
                                std::vector<uint32_t>& changed) {
    const uint32_t n = size();
    const float* xs = x_.data();
    const float* ys = y_.data();
    const float* zs = z_.data();
    const float* ds = distance_.data();
    const uint32_t* ts = target_.data();
    uint8_t* ss = state_.data();
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t t = ts[i];
        if (!present[t]) continue;
        const float dx = xs[i] - targets[t].x;
        const float dy = ys[i] - targets[t].y;
        const float dz = zs[i] - targets[t].z;
        // The true distance, not its square, so "exactly at the distance" is decided as written.
        const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        const uint8_t on = Inclusive ? !(d > ds[i]) : (d < ds[i]);
        if (on != ss[i]) {
            ss[i] = on;
            changed.push_back(i);
        }
    }
}

}  // namespace game
