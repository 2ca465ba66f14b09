/*
 * Runs whole scenes through the renderer and the window loop, and judges them by pixels, exit
 * codes and game time. One test draws a loaded world directly, before and after a renderer is
 * disabled. The others hand the world to the loop, which calls back to load the scene, steps it
 * for a set number of frames and returns a code that tells success from the kinds of failure.
 */
#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/window/input_feed.hpp"
#include "engine/window/window_loop.hpp"
#include "tests/engine/render/gl_test.hpp"
#include "tests/engine/render/render_world.hpp"

namespace hc_test {
namespace {

using namespace engine;

class WorldRender : public GlTest {};

TEST_F(WorldRender, ASceneDrawsAndSwitchingARendererOffChangesIt) {
    RenderWorld game;
    ASSERT_TRUE(game.load("Town"));
    RenderFrame frame;
    game.render().collect(frame, Vec2(320, 180));
    const Image with = draw(frame, 320, 180);
    EXPECT_GT(luminance_variance(with), 100.0);
    game.component<mesh_renderer>("/House").set_enabled(false);
    // The frame has to be collected again, because the change to the component reaches the image
    // through what collect gathers.
    game.render().collect(frame, Vec2(320, 180));
    const Image without = draw(frame, 320, 180);
    EXPECT_GT(differing_pixels(with, without), 500u);
}

TEST(WindowLoop, PlaysAWorldAndSavesTheScreenshotFrame) {
    auto& display = VirtualDisplay::instance();
    if (!display.available()) GTEST_SKIP() << "no display: " << display.reason();
    RenderWorld game;
    const std::string shot = (std::filesystem::temp_directory_path() / "hc_render_loop.png").string();
    // A file left by an earlier run would let the load below succeed even if this run saved
    // nothing.
    std::filesystem::remove(shot);
    WindowLoopOptions options;
    options.width = 320;
    options.height = 180;
    options.frames = 4;
    // The number before the colon is the frame to save, here 3 of the 4 that run.
    options.screenshot = "3:" + shot;
    int loads = 0;
    // The comma operator counts the call and then returns the result of the load, so loads shows
    // that the loop asks for the scene once.
    EXPECT_EQ(run_window_loop(game.world, options, [&] { return ++loads, game.load("Town"); }), 0);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(game.world.time().frame(), 4u);
    const auto saved = load_image(shot);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->width, 320);
    EXPECT_GT(luminance_variance(*saved), 100.0);
    std::filesystem::remove(shot);

    options.screenshot = "9:" + shot;
    EXPECT_EQ(run_window_loop(game.world, options, [] { return true; }), 1) << "the run ended before frame 9";
    // A frame that isn't a number gives 2, apart from the 1 of a run that started and failed.
    options.screenshot = "soon:" + shot;
    EXPECT_EQ(run_window_loop(game.world, options, [] { return true; }), 2);
    // With no screenshot asked for, the 1 below can only come from the callback returning false.
    options.screenshot.clear();
    EXPECT_EQ(run_window_loop(game.world, options, [] { return false; }), 1) << "the first scene failed";
}

// A fixed step moves game time by exactly that much a frame, however slowly the frames are drawn;
// without one a stalled frame still counts at most a tenth of a second.
TEST(WindowLoop, FixedStepOrRealTimeCapped) {
    auto& display = VirtualDisplay::instance();
    if (!display.available()) GTEST_SKIP() << "no display: " << display.reason();
    struct Case {
        double fixed_dt;
        double low, high;  // game time after 4 frames with a 0.15 s stall before each step
    };
    // Four stalls of 0.15 s take at least 0.6 s of real time. The fixed case must still read 4/60,
    // about 0.067 s, while the real-time case, chosen by a step of 0, may reach 4 * 0.1 = 0.4 s.
    // Its floor of 0.25 lies under three capped frames, 0.3 s, so one frame may count for little.
    // The 1e-6 absorbs rounding.
    for (const Case c : {Case{1.0 / 60.0, 4.0 / 60.0 - 1e-6, 4.0 / 60.0 + 1e-6}, Case{0, 0.25, 0.4 + 1e-6}}) {
        RenderWorld game;
        WindowLoopOptions options;
        options.width = 320;
        options.height = 180;
        options.frames = 4;
        options.fixed_dt = c.fixed_dt;
        options.before_step = [](InputFeed&, double&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        };
        EXPECT_EQ(run_window_loop(game.world, options, [&] { return game.load("Town"); }), 0);
        EXPECT_GE(game.world.time().time(), c.low) << "fixed step " << c.fixed_dt;
        EXPECT_LE(game.world.time().time(), c.high) << "fixed step " << c.fixed_dt;
    }
}

}  // namespace
}  // namespace hc_test
