// The mission panel's home button and loaded bundles: bundles loaded the way the game loads them
// go at once; the one carrying the panel goes once the menu has replaced the level.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/runtime.hpp"
#include "engine/net/bundle.hpp"
#include "engine/net/bundle_pack.hpp"
#include "engine/scene/bundle_content.hpp"
#include "engine/scene/scene.hpp"
#include "game/session/MissionCompleteController.hpp"
#include "tests/support/test_game.hpp"

namespace {

app::RuntimeOptions options() {
    return test_support::headless_game(std::string(HC_SOURCE_DIR) + "/tests/scenarios/cutscenes/content");
}

// A fatal assertion can only return from a void function, so a failed open is recorded with EXPECT
// and the bundle is returned regardless.
std::shared_ptr<const engine::Bundle> open(const std::string& path) {
    auto r = engine::Bundle::open_file(path);
    EXPECT_TRUE(r.ok()) << r.error;
    return r.bundle;
}

// Runs at most 120 frames and tests the condition before each one. The ASSERT leaves only this
// helper, so a caller carries on after a failure.
void step_until(app::Runtime& rt, const std::function<bool()>& done) {
    for (int i = 0; i < 120 && !done(); ++i) rt.step();
    ASSERT_TRUE(done());
}

TEST(MissionHomeBundles, UnloadsLoadedBundlesAtOnce) {
    app::Runtime rt(options());
    ASSERT_TRUE(rt.load_first_scene("Cut"));
    rt.step();
    engine::World& w = rt.world();
    auto loaded =
        engine::load_bundle(w, open(std::string(HC_SOURCE_DIR) + "/content/bundles/cityblock.bundle"));
    ASSERT_TRUE(loaded);
    // Additive loading keeps the Cut scene and its panel, so the panel pressed below does not
    // belong to the bundle being unloaded.
    ASSERT_TRUE(rt.scenes().load("CityBlock", engine::LoadMode::additive));
    rt.step();
    ASSERT_NE(w.find("/CityBlock"), nullptr);
    engine::GameObject* panel = w.find("/UI/MissionComplete");
    panel->set_active(true);
    panel->get_component<game::MissionCompleteController>()->home();
    // No frame is stepped between home() and these checks: the unloading has to finish inside the
    // call, and only the switch to the menu may take frames.
    EXPECT_EQ(engine::loaded_bundle_count(w), 0u);
    EXPECT_FALSE(loaded->loaded());
    EXPECT_EQ(w.find("/CityBlock"), nullptr);
    EXPECT_TRUE(rt.scenes().bundle_ids().empty());
    step_until(rt, [&] { return rt.scenes().active_scene()->name == "MainMenu"; });
}

TEST(MissionHomeBundles, FromADownloadedLevelUnloadsItsBundleOnceTheMenuIsThere) {
    // The process id keeps test runs going on at the same time from writing the same file.
    const std::string out = std::filesystem::temp_directory_path() /
                            ("home_downloaded_" + std::to_string(::getpid()) + ".bundle");
    std::string error;
    ASSERT_TRUE(engine::pack_bundle(std::string(HC_TEST_DIR) + "/fixtures/bundles", out, &error)) << error;
    app::Runtime rt(options());
    ASSERT_TRUE(rt.load_first_scene("Cut"));
    rt.step();
    engine::World& w = rt.world();
    auto loaded = engine::load_bundle(w, open(out));
    ASSERT_TRUE(loaded);
    // Single mode replaces Cut, so the panel found next came out of the bundle itself.
    ASSERT_TRUE(rt.scenes().load("Downloaded", engine::LoadMode::single));
    rt.step();
    engine::GameObject* panel = w.find("/Panel");
    ASSERT_NE(panel, nullptr);
    panel->get_component<game::MissionCompleteController>()->home();
    // Here home() runs on a component that its own bundle supplied, so right after the call both
    // the panel and the bundle must still be there.
    EXPECT_NE(w.find("/Panel"), nullptr);
    EXPECT_TRUE(loaded->loaded());
    step_until(rt, [&] { return rt.scenes().active_scene()->name == "MainMenu"; });
    // Replacing the level removes the panel, and the bundle has to follow without another call to
    // home().
    EXPECT_EQ(w.find("/Panel"), nullptr);
    EXPECT_FALSE(loaded->loaded());
    EXPECT_EQ(engine::loaded_bundle_count(w), 0u);
    EXPECT_TRUE(rt.scenes().bundle_ids().empty());
    // A null result means no load was started: the scene's name went away with its bundle.
    EXPECT_EQ(rt.scenes().load_async("Downloaded", engine::LoadMode::additive), nullptr);
}

}  // namespace
