#include <set>

#include "download_harness.hpp"
#include "tar_builder.hpp"

namespace download_test {
namespace {

class LevelControllerDownload : public Game {};

TEST_F(LevelControllerDownload, LoadsTheBundlesSceneAndStoresItsName) {
    net_test::Response slow = trickled(packed_level(), 5ms);
    slow.hold_at = slow.body.size() * 95 / 100;  // past 88%: the bar must read full for a while
    slow.hold = 300ms;
    server_.route("/city.bundle", slow);
    level_select().url2 = server_.url("/city.bundle");
    std::set<std::string> percents;
    level_select().Load();
    ASSERT_TRUE(run_until([&] { return scene() == "CityBlock"; }, 10s,
                          [&] {
                              if (exists("/LevelSelect") && active("/LevelSelect/Progress/Percent"))
                                  percents.insert(text("/LevelSelect/Progress/Percent"));
                          }));
    EXPECT_TRUE(percents.count("100.00%"));
    EXPECT_EQ(rt().prefs().get_string("path"), "CityBlock");
    EXPECT_EQ(rt().prefs().get_int("isLoadingComplete"), 1);
    EXPECT_EQ(engine::loaded_bundle_count(world()), 1u);
}

TEST_F(LevelControllerDownload, MissingBundleShowsTheErrorPanelAndLoadsNothing) {
    level_select().url2 = server_.url("/nothing-here.bundle");
    level_select().Load();
    ASSERT_TRUE(run_until([&] { return active("/LevelSelect/Error"); }));
    frames(60);
    EXPECT_EQ(scene(), "MainMenu");
    EXPECT_FALSE(level_select().assetBundle);
    EXPECT_FALSE(rt().prefs().has_key("path"));
    EXPECT_FALSE(active("/LevelSelect/Progress/Percent"));
}

// A bundle whose scene does not load (it refers to an object nowhere) shows the error panel,
// leaves the menu usable and is not kept in the cache.
TEST_F(LevelControllerDownload, SceneThatFailsToLoadShowsTheErrorPanelAndLeavesTheCache) {
    const std::string scene_text =
        R"({"objects": [{"name": "Lost", "components": [{"type": "LoadGame", "LoadingScreen": {"ref": "/Nowhere"}}]}]})";
    server_.route(
        "/lost.bundle",
        net_test::Response{
            .body = net_test::make_tar(
                {{"manifest.json", net_test::manifest_json({"scenes/Lost.json"}, {"scenes/Lost.json"})},
                 {"scenes/Lost.json", scene_text}})});
    level_select().url2 = server_.url("/lost.bundle");
    level_select().Load();
    ASSERT_TRUE(run_until([&] { return active("/LevelSelect/Error"); }));
    frames(10);
    EXPECT_EQ(scene(), "MainMenu");
    EXPECT_FALSE(level_select().assetBundle);
    EXPECT_EQ(engine::loaded_bundle_count(world()), 0u);
    EXPECT_FALSE(downloads().is_cached(level_select().url2, 1));
}

TEST_F(LevelControllerDownload, SetStopEndsTheProgressAtOnceButTheBundleStillLoads) {
    server_.route("/city.bundle", trickled(packed_level(), 10ms));
    level_select().url2 = server_.url("/city.bundle");
    level_select().stop = true;
    level_select().Load();
    frames(1);
    // Past the one progress step the texts are hidden and the routine waits for the request.
    EXPECT_FALSE(active("/LevelSelect/Progress/Percent"));
    EXPECT_TRUE(active("/LevelSelect/Progress"));
    ASSERT_TRUE(run_until([&] { return scene() == "CityBlock"; }));
    EXPECT_EQ(rt().prefs().get_int("isLoadingComplete"), 0);
}

TEST_F(LevelControllerDownload, UnloadAssetRemovesTheLoadedBundle) {
    server_.route("/city.bundle", net_test::Response{.body = packed_level()});
    level_select().url2 = server_.url("/city.bundle");
    // Keep the level selection through the scene switch, to press its unload button afterwards.
    world().dont_destroy_on_load(world().find("/LevelSelect"));
    level_select().Load();
    ASSERT_TRUE(run_until([&] { return scene() == "CityBlock"; }));
    ASSERT_TRUE(level_select().assetBundle);
    level_select().unlaodAsset();
    EXPECT_FALSE(exists("/CityBlock"));
    EXPECT_EQ(engine::loaded_bundle_count(world()), 0u);
}

}  // namespace
}  // namespace download_test
