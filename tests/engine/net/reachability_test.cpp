/*
 * Checks how Reachability combines a detection callback with a forced state, and how often it
 * calls the callback. The callbacks count their calls or return a variable that the test changes.
 */
#include "engine/net/reachability.hpp"

#include <gtest/gtest.h>

using engine::Reachability;

TEST(Reachability, ForcingOverridesDetectionUntilCleared) {
    struct Case {
        bool detected;
        std::optional<bool> forced;
        bool expected;
    } cases[] = {
        {true, std::nullopt, true}, {false, std::nullopt, false}, {false, true, true}, {true, false, false}};
    for (const Case& c : cases) {
        Reachability r([&] { return c.detected; });
        r.force(c.forced);
        EXPECT_EQ(r.reachable(), c.expected);
        r.force(std::nullopt);
        EXPECT_EQ(r.reachable(), c.detected);
    }
}

TEST(Reachability, DetectionIsAskedAtMostOncePerInterval) {
    int asked = 0;
    // Fifty calls fit well within an hour, so they share the first answer.
    Reachability slow([&] { return ++asked, true; }, std::chrono::hours(1));
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(slow.reachable());
    EXPECT_EQ(asked, 1);

    asked = 0;
    bool up = true;
    // With a zero interval no answer is reused, so both calls ask.
    Reachability eager([&] { return ++asked, up; }, std::chrono::milliseconds(0));
    EXPECT_TRUE(eager.reachable());
    up = false;
    EXPECT_FALSE(eager.reachable()) << "a change is seen once the interval has passed";
    EXPECT_EQ(asked, 2);
}

TEST(Reachability, ForcedStateDoesNotAskDetection) {
    int asked = 0;
    Reachability r([&] { return ++asked, true; });
    r.force(false);
    EXPECT_FALSE(r.reachable());
    // Zero also shows that the constructor doesn't ask.
    EXPECT_EQ(asked, 0);
}
