/*
 * Checks how InputSources merges the writes of several input sources into one InputState. The
 * fixture makes two sources over a single state; the tests write through `sources`, read mostly
 * through `state`, and call begin_frame() where they look at press and release edges. A button is
 * down while at least one source holds it, and a stick is the sum of the sources' values cut to
 * length 1. Held levels and stick values can be read right after the write, without a new frame.
 */
#include "engine/controls/input_sources.hpp"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class InputSourcesTest : public ::testing::Test {
  protected:
    // `sources` is built over `state`, and both ids come from `sources`. Members are initialised
    // in the order they are declared, so this order has to stay.
    InputState state;
    InputSources sources{state};
    InputSourceId key = sources.new_source();
    InputSourceId screen = sources.new_source();
};

TEST_F(InputSourcesTest, SourcesGetDistinctIds) {
    EXPECT_NE(key, 0u);
    EXPECT_NE(screen, 0u);
    EXPECT_NE(key, screen);
}

TEST_F(InputSourcesTest, ButtonHeldByTwoSourcesStaysDownUntilBothLetGo) {
    sources.set_button("jump", key, true);
    state.begin_frame();
    EXPECT_TRUE(state.button_down("jump"));

    sources.set_button("jump", screen, true);
    state.begin_frame();
    EXPECT_TRUE(state.button("jump"));
    EXPECT_FALSE(state.button_down("jump")) << "a second holder makes no second press";

    // The screen source still holds the button, so this release must not reach the state as an
    // edge.
    sources.set_button("jump", key, false);
    state.begin_frame();
    EXPECT_TRUE(state.button("jump"));
    EXPECT_FALSE(state.button_up("jump"));
    EXPECT_TRUE(sources.held_by("jump", screen));
    EXPECT_FALSE(sources.held_by("jump", key));

    sources.set_button("jump", screen, false);
    state.begin_frame();
    EXPECT_FALSE(state.button("jump"));
    EXPECT_TRUE(state.button_up("jump"));
    EXPECT_FALSE(sources.button("jump"));
}

TEST_F(InputSourcesTest, RepeatedWritesOfOneSourceMakeOneEdge) {
    sources.set_button("punch", key, true);
    sources.set_button("punch", key, true);
    state.begin_frame();
    EXPECT_TRUE(state.button_down("punch"));
    sources.set_button("punch", key, true);
    state.begin_frame();
    EXPECT_FALSE(state.button_down("punch"));
    EXPECT_TRUE(state.button("punch"));
}

TEST_F(InputSourcesTest, PressAndReleaseBetweenTwoFramesShowBothEdges) {
    // Both writes fall before begin_frame(), so comparing the level at two frame starts would show
    // nothing. The edges have to be collected as the writes come in.
    sources.set_button("shoot", key, true);
    sources.set_button("shoot", key, false);
    state.begin_frame();
    EXPECT_TRUE(state.button_down("shoot"));
    EXPECT_TRUE(state.button_up("shoot"));
    EXPECT_FALSE(state.button("shoot"));
}

TEST_F(InputSourcesTest, ReleaseLetsGoOfOnlyWhatThatSourceHolds) {
    sources.set_button("jump", key, true);
    sources.set_button("punch", key, true);
    sources.set_button("punch", screen, true);
    sources.set_stick("move", key, Vec2(0.5f, 0));
    sources.set_stick("move", screen, Vec2(0, 0.25f));

    // What remains is the screen's share: "punch" stays down and "move" drops from a sum of two to
    // (0, 0.25).
    sources.release(key);
    EXPECT_FALSE(state.button("jump"));
    EXPECT_TRUE(state.button("punch"));
    EXPECT_EQ(state.stick("move"), Vec2(0, 0.25f));
}

TEST_F(InputSourcesTest, SticksAddUpInsideTheUnitCircle) {
    // 0.6 + 0.6 = 1.2, which is cut to 1.
    sources.set_stick("move", key, Vec2(0.6f, 0));
    sources.set_stick("move", screen, Vec2(0.6f, 0));
    EXPECT_EQ(state.stick("move"), Vec2(1, 0));

    // A new value replaces the source's earlier one. (0, 1) + (1, 0) = (1, 1) has length 1.414, so
    // both axes become 0.7071.
    sources.set_stick("move", key, Vec2(0, 1));
    sources.set_stick("move", screen, Vec2(1, 0));
    EXPECT_NEAR(state.stick("move").x, 0.70710678f, 1e-6f);
    EXPECT_NEAR(state.stick("move").y, 0.70710678f, 1e-6f);

    // Only the combined value is shortened, not the stored parts, so the screen's full (1, 0)
    // comes back.
    sources.set_stick("move", key, Vec2(0));
    EXPECT_EQ(state.stick("move"), Vec2(1, 0));
    sources.set_stick("move", screen, Vec2(0));
    EXPECT_EQ(state.stick("move"), Vec2(0));
    EXPECT_EQ(state.stick("look"), Vec2(0)) << "sticks are kept apart by name";
}

TEST_F(InputSourcesTest, WritesOnlyWhenTheCombinedStateChanges) {
    // Another writer (the console) sets the state directly; sources that change nothing leave it.
    state.set_button("A", true);
    state.set_stick("move", Vec2(0.3f, 0));
    sources.set_button("A", key, false);
    sources.set_stick("move", key, Vec2(0));
    sources.release(screen);
    EXPECT_TRUE(state.button("A"));
    EXPECT_EQ(state.stick("move"), Vec2(0.3f, 0));

    // The first real change replaces the directly written (0.3, 0) instead of adding to it, as
    // that value belongs to no source.
    sources.set_stick("move", key, Vec2(0, -1));
    EXPECT_EQ(state.stick("move"), Vec2(0, -1));
}

}  // namespace
