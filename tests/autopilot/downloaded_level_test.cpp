// The autopilot on the downloadable level: from a fresh data directory it taps level 7's card in
// the main menu, watches the download panel while the bundle comes from a local HTTP server, plays
// the level the bundle holds and wins it within the level's game-time limit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/autopilot/autopilot.hpp"
#include "app/autopilot/pilot_screen.hpp"
#include "app/runtime.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/scene.hpp"
#include "game/loading/AssetDownloader.hpp"
#include "test_http_server.hpp"
#include "tests/support/read_file.hpp"

namespace {

using test_support::read_file;

struct Case {
    const char* name;
    bool offline_first;  // the first try meets a server that is not there yet
};

class DownloadedLevel : public testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
        data_ = std::filesystem::path(testing::TempDir()) /
                ("autopilot_download_" + std::string(GetParam().name) + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(data_);
    }
    void TearDown() override { std::filesystem::remove_all(data_); }

    std::filesystem::path data_;
};

constexpr double level_time_limit = 240.0;

TEST_P(DownloadedLevel, AutopilotDownloadsAndWinsIt) {
    const std::filesystem::path root = HC_SOURCE_DIR;
    const std::string bundle = read_file(root / "content/bundles/level7.bundle");
    ASSERT_FALSE(bundle.empty());
    net_test::TestHttpServer server(std::chrono::seconds(280));
    net_test::Response body;
    body.mode = net_test::Response::Mode::trickle;
    body.body = bundle;
    body.chunk = 2048;
    body.pause = std::chrono::milliseconds(2);
    if (GetParam().offline_first)
        server.route("/level7.bundle", net_test::Response{.status = 503, .body = "not yet"});
    else
        server.route("/level7.bundle", body);

    app::RuntimeOptions o;
    o.content_dir = root / "content";
    o.data_dir = data_;
    app::Runtime rt(o);
    ASSERT_TRUE(rt.startup_error().empty()) << rt.startup_error();
    ASSERT_TRUE(rt.load_first_scene("MainMenu"));
    engine::World& world = rt.world();
    // The menu's downloader fetches from this test's server instead of the shipped address.
    auto& live = game::AssetDownloader::assetDownloader(world);
    ASSERT_TRUE(live);
    live->url2 = server.url("/level7.bundle");

    app::AutopilotOptions options;
    options.first_level = options.last_level = 7;
    options.level_time_limit = level_time_limit;
    options.print = false;
    std::ostringstream out;
    app::Autopilot pilot(world, options, out);
    app::PilotScreen screen(world);
    const long long cap = static_cast<long long>((level_time_limit + 60) / o.dt);
    bool served = !GetParam().offline_first;
    // Frames of the level under a download panel or the download's loading screen.
    int covered = 0;
    for (long long f = 0; f < cap && !pilot.finished(); ++f) {
        pilot.tick(screen.lay_out());
        rt.step();
        const engine::SceneInfo* active = rt.scenes().active_scene();
        if (active && active->name == "Level7")
            for (const char* panel : {"/Downloader/Progress/Download", "/Downloader/Progress/Size",
                                      "/Downloader/LoadingScreen", "/Downloader/Error"})
                if (const engine::GameObject* o = world.find(panel); o && o->active_in_hierarchy()) ++covered;
        // Once the first try has failed, the server comes up and the pilot's retry gets the level.
        if (!served && world.log().count_containing("level 7: download failed") > 0) {
            server.route("/level7.bundle", body);
            served = true;
        }
    }
    std::string log;
    for (const std::string& line : world.log().lines()) log += line + "\n";
    ASSERT_TRUE(pilot.finished()) << log;
    EXPECT_TRUE(pilot.succeeded()) << log;
    EXPECT_EQ(world.log().count_containing("autopilot: level 7: won in"), 1u) << log;
    EXPECT_EQ(world.log().count_containing("scene \"Level7\" loaded"), 1u) << log;
    EXPECT_EQ(covered, 0);
    EXPECT_EQ(world.log().count_containing("level 7: download retried"), GetParam().offline_first ? 1u : 0u)
        << log;
    // The level was the menu's seventh, and winning it opened the key after it.
    EXPECT_EQ(rt.prefs().get_int("LoadGame"), 7);
    EXPECT_EQ(rt.prefs().get_int("8"), 1);
    EXPECT_GT(rt.prefs().get_int("cash"), 0);
}

INSTANTIATE_TEST_SUITE_P(Autopilot, DownloadedLevel,
                         testing::Values(Case{"FromTheServer", false}, Case{"AfterARetry", true}),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// A level that never comes: after the error panel has come back from each of its retries the
// pilot gives up and the run fails, instead of waiting at the menu for ever.
TEST(DownloadedLevelNeverServed, AutopilotGivesUpAfterItsRetries) {
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    const std::filesystem::path data = std::filesystem::path(testing::TempDir()) /
                                       ("autopilot_download_never_" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    net_test::TestHttpServer server(std::chrono::seconds(120));
    server.route("/level7.bundle", net_test::Response{.status = 404, .body = "gone"});
    app::RuntimeOptions o;
    o.content_dir = std::filesystem::path(HC_SOURCE_DIR) / "content";
    o.data_dir = data;
    {
        app::Runtime rt(o);
        ASSERT_TRUE(rt.load_first_scene("MainMenu"));
        engine::World& world = rt.world();
        game::AssetDownloader::assetDownloader(world)->url2 = server.url("/level7.bundle");
        app::AutopilotOptions options;
        options.first_level = options.last_level = 7;
        options.print = false;
        std::ostringstream out;
        app::Autopilot pilot(world, options, out);
        app::PilotScreen screen(world);
        // The downloads run on a worker thread at the machine's pace while these frames run as
        // fast as they can: on a loaded machine a minute of frames can pass before the fourth
        // refusal arrives, so the retries get the pilot's own ten minutes of game time.
        for (int f = 0; f < 60 * 600 && !pilot.finished(); ++f) {
            pilot.tick(screen.lay_out());
            rt.step();
        }
        ASSERT_TRUE(pilot.finished());
        EXPECT_FALSE(pilot.succeeded());
        EXPECT_EQ(world.log().count_containing("autopilot: level 7: not downloaded"), 1u);
        EXPECT_EQ(world.log().count_containing("level 7: download retried"), 3u);
        EXPECT_EQ(server.hits("/level7.bundle"), 4);
        EXPECT_EQ(rt.scenes().active_scene()->name, "MainMenu");
    }
    std::filesystem::remove_all(data);
}

}  // namespace
