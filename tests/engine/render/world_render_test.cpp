#include <filesystem>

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
    game.render().collect(frame, Vec2(320, 180));
    const Image without = draw(frame, 320, 180);
    EXPECT_GT(differing_pixels(with, without), 500u);
}

TEST(WindowLoop, PlaysAWorldAndSavesTheScreenshotFrame) {
    auto& display = VirtualDisplay::instance();
    if (!display.available()) GTEST_SKIP() << "no display: " << display.reason();
    RenderWorld game;
    const std::string shot = (std::filesystem::temp_directory_path() / "hc_render_loop.png").string();
    std::filesystem::remove(shot);
    WindowLoopOptions options;
    options.width = 320;
    options.height = 180;
    options.frames = 4;
    options.screenshot = "3:" + shot;
    int loads = 0;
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
    options.screenshot = "soon:" + shot;
    EXPECT_EQ(run_window_loop(game.world, options, [] { return true; }), 2);
    options.screenshot.clear();
    EXPECT_EQ(run_window_loop(game.world, options, [] { return false; }), 1) << "the first scene failed";
}

}  // namespace
}  // namespace hc_test
