#pragma once
// The dense half of the two distance passes (buildings and lamps): one record per switched-on
// component in plain arrays, placements kept beside the data and refreshed only when an object
// moves, and switches written only on the frames a record changes side of its distance.
#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"

namespace game {

class DistanceSwitches {
  public:
    // exclusive: on while d < distance (buildings); inclusive: on while d <= distance (lamps).
    enum class Rule { exclusive, inclusive };
    static constexpr uint8_t unknown = 2;

    explicit DistanceSwitches(Rule rule) : rule_(rule) {}

    uint32_t size() const { return static_cast<uint32_t>(limit_.size()); }
    uint32_t add(engine::Vec3 position, float distance, uint32_t target);
    // Swap-removes record i; the last record takes its index.
    void remove(uint32_t i);
    void set_position(uint32_t i, engine::Vec3 p);
    void set_settings(uint32_t i, float distance, uint32_t target);
    uint32_t target_of(uint32_t i) const { return target_[i]; }
    // 1 on, 0 off, `unknown` until the first pass after a change of settings.
    uint8_t state(uint32_t i) const { return state_[i]; }

    // One pass against the `target_count` targets' positions (slot 0 is no target; the records
    // of a target whose `present` is 0 keep their states). The indices of records whose state
    // flipped are appended to `changed`.
    void run(const engine::Vec3* targets, const uint8_t* present, std::size_t target_count,
             std::vector<uint32_t>& changed);

    // The squared distance a record compares with, deciding exactly as the distance itself would:
    // for every squared distance s, `s < limit` (exclusive) or `!(s > limit)` (inclusive) holds just
    // when sqrt(s) < distance, or !(sqrt(s) > distance).
    static float squared_limit(Rule rule, float distance);

  private:
    template <bool Inclusive>
    static bool on(float squared, float limit);
    template <bool Inclusive>
    void run_blocks(const engine::Vec3* targets, std::vector<uint32_t>& changed);
    template <bool Inclusive>
    void run_checked(const engine::Vec3* targets, const uint8_t* present, std::vector<uint32_t>& changed);

    void count_target(uint32_t target, int change);

    Rule rule_;
    std::vector<uint32_t> records_of_target_;  // by target slot
    std::vector<float> x_, y_, z_;
    std::vector<float> limit_;  // squared_limit of the record's distance
    std::vector<uint32_t> target_;
    std::vector<uint8_t> state_;
};

}  // namespace game
