/*
 * Runs a whole game without leaving the process: the fixture makes an empty data folder, starts a
 * runtime on it at the main menu and tears both down again, while a local server answers the
 * downloads. A test sets up a route, gives its address to a downloader or the level selection,
 * starts the load and steps frames until a condition holds. The game advances only when a test
 * steps it, whereas the server's pauses pass in real time, so waits are bounded by a clock and not
 * by a frame count.
 */
#pragma once
// A game at the download fixture's main menu, a local HTTP server, and frame stepping bounded in
// real time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/runtime.hpp"
#include "engine/net/net.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/bundle_content.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/ui.hpp"
#include "game/loading/AssetDownloader.hpp"
#include "game/menu/LevelController.hpp"
#include "test_http_server.hpp"
#include "tests/support/read_file.hpp"

namespace download_test {

using namespace std::chrono_literals;

// The packed level bundle the game ships in content/bundles/.
inline std::string packed_level() {
    // Read from the source tree on every call, so a caller may change or move from the string it
    // gets.
    return test_support::read_file(std::filesystem::path(HC_SOURCE_DIR) / "content/bundles/cityblock.bundle");
}

// The level bundle sent in small pieces, so the progress shows on the way.
inline net_test::Response trickled(std::string body, std::chrono::milliseconds pause = 4ms,
                                   std::size_t chunk = 16) {
    // With the defaults, 16 bytes every 4 ms make about 4000 bytes a second, slow enough to spread
    // a small bundle over many frames.
    net_test::Response r;
    r.mode = net_test::Response::Mode::trickle;
    r.body = std::move(body);
    r.chunk = chunk;
    r.pause = pause;
    return r;
}

class Game : public testing::Test {
  protected:
    // The proxy exception is set before the runtime starts, so that requests to the local server
    // do not go through a proxy named in the environment.
    void SetUp() override {
        ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
        data_ = std::filesystem::path(testing::TempDir()) /
                ("downloads_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                 "_" + std::to_string(::getpid()));  // test programs may run side by side
        std::filesystem::remove_all(data_);
        // The name of a parameterised test contains a slash, so the path may be two folders deep,
        // which create_directory could not make in one call.
        std::filesystem::create_directories(data_);
        start();
    }
    void TearDown() override {
        // The runtime goes first, so nothing is still using the server or the data folder when
        // they are taken away.
        rt_.reset();
        server_.stop();
        std::filesystem::remove_all(data_);
    }

    // May be called again within a test: the old runtime is gone before a new one opens the same
    // data folder, and the files in that folder stay.
    void start() {
        rt_.reset();
        app::RuntimeOptions o;
        o.content_dir = std::filesystem::path(HC_TEST_DIR) / "fixtures/download";
        o.data_dir = data_;
        o.memory_prefs = true;
        o.download_time_limit = download_time_limit_;
        rt_ = std::make_unique<app::Runtime>(o);
        // A failing ASSERT returns from start() only, not from the test, and requires this
        // function to return void.
        ASSERT_TRUE(rt_->startup_error().empty()) << rt_->startup_error();
        ASSERT_TRUE(rt_->load_first_scene("MainMenu"));
        rt_->step();
    }

    app::Runtime& rt() { return *rt_; }
    engine::World& world() { return rt_->world(); }

    // Looked up anew on every call and not kept, since the downloader belongs to a scene that a
    // load may replace. Call it only while one is live: the check records a failure but does not
    // stop the dereference.
    game::AssetDownloader& downloader() {
        auto& live = game::AssetDownloader::assetDownloader(world());
        EXPECT_TRUE(live) << "no live downloader";
        return *live;
    }
    game::LevelController& level_select() {
        return *world().find("/LevelSelect")->get_component<game::LevelController>();
    }

    // Steps frames until `done` holds, at most `limit` of real time; `each` runs after every frame.
    bool run_until(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s,
                   const std::function<void()>& each = {}) {
        // The condition is tested before the first step, so one that already holds costs no frame.
        // The deadline is looked at between steps and cannot interrupt one.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            rt_->step();
            if (each) each();
        }
        return true;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt_->step();
    }

    bool active(const std::string& path) {
        engine::GameObject* o = world().find(path);
        // A missing object counts as inactive, so a test that needs to tell the two apart must
        // also ask exists().
        return o && o->active_in_hierarchy();
    }
    bool exists(const std::string& path) { return world().find(path) != nullptr; }
    std::string text(const std::string& path) {
        engine::GameObject* o = world().find(path);
        auto* t = o ? o->get_component<engine::text_label>() : nullptr;
        // Without a label the result names the path, so a failed comparison shows which object was
        // missing.
        return t ? t->text : "<no label at " + path + ">";
    }
    float slider(const std::string& path) {
        return world().find(path)->get_component<engine::slider>()->value;
    }
    std::string scene() {
        const engine::SceneInfo* s = rt_->scenes().active_scene();
        return s ? s->name : "";
    }
    engine::DownloadManager& downloads() { return *world().service<engine::DownloadManager>(); }

    // Declared before rt_, so that the runtime is destroyed first even where TearDown has not
    // released it.
    net_test::TestHttpServer server_{std::chrono::seconds(60)};
    double download_time_limit_ = 0;  // set before SetUp for a short limit
    std::filesystem::path data_;
    std::unique_ptr<app::Runtime> rt_;
};

}  // namespace download_test
