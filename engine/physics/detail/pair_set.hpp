#pragma once
// The set of collider pairs that overlapped (or touched) in the last step, and the difference against the
// pairs found in the next one. Kept as a sorted vector so events come out in id order.
#include <compare>
#include <vector>

#include "engine/physics/physics_types.hpp"

namespace engine::physics::detail {

struct IdPair {
    ColliderId first = 0;
    ColliderId second = 0;
    friend auto operator<=>(const IdPair&, const IdPair&) = default;
};

class PairSet {
  public:
    // `found` holds this step's pairs in any order, duplicates allowed; it is sorted in place and then
    // swapped with the stored set (so its storage is reused). Appends new pairs to `began` and vanished
    // ones to `ended` (when given).
    void replace(std::vector<IdPair>& found, std::vector<IdPair>& began, std::vector<IdPair>* ended);

    // Forgets every pair that names `id`, appending them to `ended` (when given).
    void remove_involving(ColliderId id, std::vector<IdPair>* ended);

    bool contains(IdPair pair) const;
    const std::vector<IdPair>& pairs() const { return pairs_; }
    void clear() { pairs_.clear(); }

  private:
    std::vector<IdPair> pairs_;
};

}  // namespace engine::physics::detail
