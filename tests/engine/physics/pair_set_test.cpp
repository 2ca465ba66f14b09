/*
 * Checks how PairSet turns the pairs found in each round into begun and ended ones by comparing
 * them with the set it held before.
 */
#include "engine/physics/detail/pair_set.hpp"

#include <gtest/gtest.h>

namespace engine::physics::detail {
namespace {

using Pairs = std::vector<IdPair>;

TEST(PairSet, ReportsNewAndVanishedPairsInOrder) {
    PairSet set;
    // Out of order and with a duplicate on purpose: the results come out sorted, {3, 4} begins
    // once, and replace leaves the input list empty.
    Pairs found{{3, 4}, {1, 2}, {3, 4}, {1, 9}};
    Pairs began, ended;
    set.replace(found, began, &ended);
    EXPECT_EQ(began, (Pairs{{1, 2}, {1, 9}, {3, 4}}));
    EXPECT_TRUE(ended.empty());
    EXPECT_TRUE(found.empty());

    Pairs next{{3, 4}, {5, 6}, {1, 2}};
    began.clear();
    set.replace(next, began, &ended);
    EXPECT_EQ(began, (Pairs{{5, 6}}));
    EXPECT_EQ(ended, (Pairs{{1, 9}}));
    EXPECT_EQ(set.pairs(), (Pairs{{1, 2}, {3, 4}, {5, 6}}));
}

TEST(PairSet, PairOrderMatters) {
    PairSet set;
    Pairs found{{1, 2}};
    Pairs began;
    // A null third argument means that ended pairs are not wanted.
    set.replace(found, began, nullptr);
    EXPECT_TRUE(set.contains({1, 2}));
    EXPECT_FALSE(set.contains({2, 1}));
}

TEST(PairSet, RemovingAnIdEndsEveryPairThatNamesIt) {
    PairSet set;
    Pairs found{{1, 2}, {2, 3}, {3, 4}};
    Pairs began, ended;
    set.replace(found, began, nullptr);
    // Id 2 is second in one pair and first in the other, so both positions must be matched.
    set.remove_involving(2, &ended);
    EXPECT_EQ(ended, (Pairs{{1, 2}, {2, 3}}));
    EXPECT_EQ(set.pairs(), (Pairs{{3, 4}}));

    // Once removed, the same overlap found again begins anew.
    Pairs again{{1, 2}, {3, 4}};
    began.clear();
    set.replace(again, began, nullptr);
    EXPECT_EQ(began, (Pairs{{1, 2}}));
}

}  // namespace
}  // namespace engine::physics::detail
