// Steady frames of the game allocate nothing from the heap in our code. Every allocation through
// operator new is counted (the drivers, SDL, Bullet and Detour allocate with malloc and are not
// counted); the count over N frames and over 2N frames, after the scene has settled, must be 0.
// Set HC_ALLOC_TRACE=1 to print where each counted allocation came from. In a window the software
// rasteriser (C, malloc) is not counted either; what is counted there is our drawing code.
#include <execinfo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/runtime.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/window_session.hpp"
#include "tests/engine/render/support/virtual_display.hpp"
#include "tests/support/counted_new.hpp"

namespace {
bool counting = false;
long allocations = 0;
bool trace = false;

void note_allocation() {
    if (!counting) return;
    ++allocations;
    if (trace) {
        counting = false;  // backtrace itself may allocate
        void* frames[24];
        const int n = backtrace(frames, 24);
        const char line[] = "---- allocation\n";
        write(2, line, sizeof line - 1);
        backtrace_symbols_fd(frames, n, 2);
        counting = true;
    }
}
}  // namespace

void test_support::on_allocation() {
    note_allocation();
}

namespace {

long count_over(app::Runtime& rt, int frames) {
    allocations = 0;
    counting = true;
    for (int i = 0; i < frames; ++i) rt.step();
    counting = false;
    return allocations;
}

struct Case {
    const char* scene;
    int settle_frames;  // past loading, first plans and start-up routines
};

TEST(SteadyFrames, AllocateNothingHeadless) {
    trace = std::getenv("HC_ALLOC_TRACE") != nullptr;
    // The city with level 1 settles past its opening cut scene and first typed tips (25 s); the
    // main menu past the advert it shows once on opening (its overlay is built and torn down by then);
    // the enemy yard's patrols past their first rounds of walk points.
    const Case cases[] = {{"Envi", 1500}, {"TestYard", 300}, {"MainMenu", 700}, {"EnemyYard", 600}};
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("hc-alloc-test-" + std::to_string(getpid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        app::RuntimeOptions o;
        o.content_dir = app::default_content_dir();
        o.data_dir = data;
        o.memory_prefs = true;
        app::Runtime rt(o);
        ASSERT_EQ(rt.startup_error(), "");
        ASSERT_TRUE(rt.load_first_scene(c.scene));
        for (int i = 0; i < c.settle_frames; ++i) rt.step();
        const int n = 120;
        EXPECT_EQ(count_over(rt, n), 0) << "over " << n << " frames";
        EXPECT_EQ(count_over(rt, 2 * n), 0) << "over " << 2 * n << " frames";
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}

// The same frames drawn in a (small) window: collecting the frame, culling, batching, the UI's
// draw list and text.
TEST(SteadyFrames, AllocateNothingInAWindow) {
    auto& display = hc_test::VirtualDisplay::instance();
    if (!display.available()) GTEST_SKIP() << display.reason();
    trace = std::getenv("HC_ALLOC_TRACE") != nullptr;
    // The test yard keeps the test quick (the city settles only after 1,500 frames, which take
    // minutes in a window; run by hand, it allocates nothing either). Longer frames (1/15 s)
    // reach the settled moment in a quarter of the frames drawn.
    const Case cases[] = {{"TestYard", 75}};
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("hc-alloc-window-test-" + std::to_string(getpid()));
    for (const Case& c : cases) {
        for (int quality = 0; quality < 3; quality += 2) {
            SCOPED_TRACE(std::string(c.scene) + " at quality " + std::to_string(quality));
            app::RuntimeOptions o;
            o.content_dir = app::default_content_dir();
            o.data_dir = data;
            o.memory_prefs = true;
            o.dt = 1.0 / 15;
            app::Runtime rt(o);
            ASSERT_EQ(rt.startup_error(), "");
            rt.choose_quality_level(quality);
            engine::WindowSession window(rt.world(), engine::WindowOptions{"allocations", 320, 180, false});
            ASSERT_TRUE(rt.load_first_scene(c.scene));
            for (int i = 0; i < c.settle_frames; ++i) rt.step();
            const int n = 30;
            EXPECT_EQ(count_over(rt, n), 0) << "over " << n << " frames";
            EXPECT_EQ(count_over(rt, 2 * n), 0) << "over " << 2 * n << " frames";
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}

}  // namespace
