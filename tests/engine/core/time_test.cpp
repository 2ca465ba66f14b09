/*
 * Steps a World by hand with fixed frame lengths and checks on which frame coroutine waits and
 * delayed calls take effect. The component's routines and operations only bump counters, so a test
 * starts some, runs a number of frames and reads the counters. Freezing the time scale between
 * runs separates game time from real time. The last tests check the clocks and the seeded random
 * numbers without the fixture.
 */
#include <gtest/gtest.h>

#include "engine/core/registrar.hpp"

using namespace engine;

namespace {

class Waiter : public Component {
  public:
    int game_done = 0, real_done = 0, until_done = 0, child_done = 0, calls = 0, repeats = 0;
    bool flag = false;
    Routine GameWait(double s) {
        co_await wait_seconds(s);
        ++game_done;
    }
    Routine RealWait(double s) {
        co_await wait_real_seconds(s);
        ++real_done;
    }
    Routine UntilFlag() {
        // The predicate reads flag through this, so a test ends the wait by setting flag between
        // frames.
        co_await wait_until([this] { return flag; });
        ++until_done;
    }
    Routine Inner() {
        co_await wait_seconds(0.5);
        co_await next_frame();
    }
    Routine Outer() {
        co_await Inner();
        ++child_done;
    }
    void Call() { ++calls; }
    void Repeat() { ++repeats; }
};

void register_types() {
    // The tests pass these operations to invoke by name as strings; a name not registered here is
    // logged and never scheduled.
    register_component<Waiter>("test_waiter").HC_OP(Call).HC_OP(Repeat);
}

struct Fixture : ::testing::Test {
    World w;
    Waiter* c = nullptr;
    void SetUp() override {
        // The type is registered before add_component asks for it, and again for each test, as
        // every test gets a new World.
        register_types();
        c = w.create_object("W")->add_component<Waiter>();
    }
    void frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) w.step(dt);
    }
};

using Routines = Fixture;
using DelayedCalls = Fixture;

TEST_F(Routines, GameTimeWaitsHoldWhileFrozenRealTimeWaitsDoNot) {
    c->start_routine(c->GameWait(1.0));
    c->start_routine(c->RealWait(1.0));
    frames(5);
    // Five frames have used 0.5 s of both clocks. Ten frozen frames take real time to 1.5 s, past
    // its wait, while game time stays at 0.5 s and needs five more frames.
    w.time().set_time_scale(0);
    frames(10);
    EXPECT_EQ(c->game_done, 0) << "half a second of game time passed";
    EXPECT_EQ(c->real_done, 1);
    w.time().set_time_scale(1);
    frames(4);
    EXPECT_EQ(c->game_done, 0);
    frames(1);
    EXPECT_EQ(c->game_done, 1);
}

TEST_F(Routines, AFloatDurationEndsOnTheFrameItMeans) {
    // 0.2f is slightly more than 0.2: twelve frames of 1/60 s must still be enough.
    c->start_routine(c->GameWait(0.2f));
    // Eleven frames reach about 0.183 s, the twelfth 0.2 s.
    frames(11, 1.0 / 60);
    EXPECT_EQ(c->game_done, 0);
    frames(1, 1.0 / 60);
    EXPECT_EQ(c->game_done, 1);
}

TEST_F(Routines, WaitUntilAndNestedRoutines) {
    c->start_routine(c->UntilFlag());
    c->start_routine(c->Outer());
    frames(3);
    EXPECT_EQ(c->until_done, 0);
    c->flag = true;
    frames(1);
    EXPECT_EQ(c->until_done, 1);
    // Inner needs five frames for its 0.5 s and one more for next_frame; with the four already
    // run, these three make seven.
    frames(3);
    EXPECT_EQ(c->child_done, 1) << "the outer routine resumes after the inner one ends";
    EXPECT_EQ(w.routine_count(), 0u);
}

TEST_F(Routines, EndWhenTheObjectIsSwitchedOff) {
    c->start_routine(c->GameWait(0.5));
    c->start_routine(c->Outer());
    c->game_object().set_active(false);
    // Switching the object back on does not revive the routines: 20 frames are 2 s, far past both
    // waits.
    c->game_object().set_active(true);
    frames(20);
    EXPECT_EQ(c->game_done, 0);
    EXPECT_EQ(c->child_done, 0);
    EXPECT_EQ(w.routine_count(), 0u);
}

TEST_F(Routines, GoOnWhenOnlyTheComponentIsDisabled) {
    c->start_routine(c->GameWait(0.5));
    c->set_enabled(false);
    frames(6);
    EXPECT_EQ(c->game_done, 1);
}

TEST_F(Routines, EndWithTheirComponent) {
    c->start_routine(c->Outer());
    w.destroy(&c->game_object());
    frames(10);
    EXPECT_EQ(w.routine_count(), 0u);
}

TEST_F(DelayedCalls, RunInGameTimeAndCanBeCancelled) {
    c->invoke("Call", 1.0f);
    c->invoke_repeating("Repeat", 0.5f, 0.5f);
    EXPECT_TRUE(c->is_invoking("Call"));
    frames(5);
    EXPECT_EQ(c->calls, 0);
    EXPECT_EQ(c->repeats, 1);
    w.time().set_time_scale(0);
    frames(20);
    EXPECT_EQ(c->calls, 0) << "frozen game time holds delayed calls";
    w.time().set_time_scale(1);
    // Game time goes from 0.5 s to 1.0 s, which brings the single Call and the second Repeat.
    frames(5);
    EXPECT_EQ(c->calls, 1);
    EXPECT_FALSE(c->is_invoking("Call"));
    EXPECT_EQ(c->repeats, 2);
    c->cancel_invoke("Repeat");
    frames(10);
    EXPECT_EQ(c->repeats, 2);
    // Without a name, is_invoking asks about any pending call; Call has already run, so cancelling
    // Repeat leaves none.
    EXPECT_FALSE(c->is_invoking());
}

TEST_F(DelayedCalls, SurviveSwitchOffButNotDestroy) {
    c->invoke("Call", 0.3f);
    c->game_object().set_active(false);
    frames(5);
    EXPECT_EQ(c->calls, 1);
    c->invoke("Call", 0.3f);
    w.destroy_immediate(&c->game_object());
    frames(5);  // must not touch the destroyed component
}

TEST_F(DelayedCalls, UnknownOperationIsLoggedNotRun) {
    c->invoke("Nope", 0.1f);
    EXPECT_FALSE(c->is_invoking("Nope"));
    EXPECT_EQ(w.log().count_containing("no operation Nope"), 1u);
}

TEST(Clocks, TimeScaleScalesGameTimeOnly) {
    World w;
    w.step(0.5);
    w.time().set_time_scale(0);
    w.step(0.5);
    w.time().set_time_scale(2);
    w.step(0.5);
    // The scaled steps add 0.5, 0 and 1.0, which happens to equal the real total of three times
    // 0.5; the deltas below tell the clocks apart.
    EXPECT_DOUBLE_EQ(w.time().time(), 1.5);
    EXPECT_DOUBLE_EQ(w.time().real_time(), 1.5);
    EXPECT_FLOAT_EQ(w.time().delta(), 1.0f);
    EXPECT_FLOAT_EQ(w.time().real_delta(), 0.5f);
    EXPECT_EQ(w.time().frame(), 3u);
}

TEST(Randomness, SameSeedSameSequence) {
    Random a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int x = a.range(1, 16);
        EXPECT_EQ(x, b.range(1, 16));
        EXPECT_GE(x, 1);
        EXPECT_LT(x, 16);
        // Once a difference is found the short circuit stops drawing from c, while a and b go on
        // in step for all 100 rounds.
        differs = differs || x != c.range(1, 16);
    }
    EXPECT_TRUE(differs);
}

}  // namespace
