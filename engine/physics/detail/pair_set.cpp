/*
 * Diffs two sorted pair lists to find what began and what ended. The stored list must stay sorted
 * and free of duplicates, since the set differences and the binary search depend on it.
 */
#include "engine/physics/detail/pair_set.hpp"

#include <algorithm>
#include <iterator>

namespace engine::physics::detail {

void PairSet::replace(std::vector<IdPair>& found, std::vector<IdPair>& began, std::vector<IdPair>* ended) {
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    // With (1,2) and (1,3) stored and (1,3) and (2,3) found, began gains (2,3) and ended gains
    // (1,2).
    std::set_difference(found.begin(), found.end(), pairs_.begin(), pairs_.end(), std::back_inserter(began));
    if (ended)
        std::set_difference(pairs_.begin(), pairs_.end(), found.begin(), found.end(),
                            std::back_inserter(*ended));
    pairs_.swap(found);
    found.clear();
}

void PairSet::remove_involving(ColliderId id, std::vector<IdPair>* ended) {
    auto involved = [id](const IdPair& p) { return p.first == id || p.second == id; };
    if (ended) std::copy_if(pairs_.begin(), pairs_.end(), std::back_inserter(*ended), involved);
    // remove_if keeps the order of the survivors, so the list needs no new sort.
    pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(), involved), pairs_.end());
}

bool PairSet::contains(IdPair pair) const {
    return std::binary_search(pairs_.begin(), pairs_.end(), pair);
}

}  // namespace engine::physics::detail
