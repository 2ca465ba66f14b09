#pragma once
// Stored counts (balances, stock) change by saturating arithmetic: at the limits of a 32-bit int
// they stay at the limit instead of wrapping round to the other end.
#include <cstdint>
#include <limits>

namespace game {

inline int saturating_add(int a, int b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

inline int saturating_sub(int a, int b) {
    const std::int64_t d = static_cast<std::int64_t>(a) - b;
    if (d > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (d < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(d);
}

}  // namespace game
