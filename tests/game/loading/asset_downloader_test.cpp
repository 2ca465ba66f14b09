/*
 * Runs the asset downloader in a live game against the harness's test server, which can trickle,
 * hold, cut or spoil its answers. A test routes a response, points url2 at it and only then calls
 * Load or LoadLevel; run_until steps the game until a condition holds. On success the bundle lands
 * in the download cache, its scene CityBlock opens, and a loader inside the bundle adds Level1.
 * The tests follow that path through the texts and panels under /Downloader, the server's hit
 * counts, and what the cache and the world still hold after faults, stops, lost networks and
 * unloading.
 */
#include <set>

#include "download_harness.hpp"
#include "tar_builder.hpp"

namespace download_test {
namespace {

// Routes /city.bundle as a slow answer and points the downloader at it, so a test that needs
// nothing special can start at once; the others set their own route and url2 over it.
class AssetDownloaderTest : public Game {
  protected:
    void SetUp() override {
        Game::SetUp();
        net_test::Response slow = trickled(packed_level());
        slow.hold_at = slow.body.size() * 95 / 100;  // past 88%: the bar must read full for a while
        slow.hold = std::chrono::milliseconds(300);
        server_.route("/city.bundle", slow);
        downloader().url2 = server_.url("/city.bundle");
    }
    // Both halves are needed: CityBlock comes out of the bundle, while Level1 is added by a loader
    // inside it, so the scene name can be right before the level is in.
    bool level_loaded() { return scene() == "CityBlock" && rt().scenes().is_loaded("Level1"); }
};

TEST_F(AssetDownloaderTest, DownloadsThePackedLevelShowsItsProgressAndLoadsItsScene) {
    std::set<std::string> percents, sizes;
    bool panel_seen = false, loading_seen = false;
    float highest_bar = 0;
    downloader().LoadLevel(1);
    EXPECT_EQ(rt().prefs().get_int("LoadGame"), 1);
    EXPECT_TRUE(world().find("/Downloader/Click")->get_component<engine::audio_source>()->is_playing());
    // The second lambda samples the screen while the wait goes on, because the panels, texts and
    // bar values shown on the way are gone by the time the level is in.
    ASSERT_TRUE(run_until([&] { return level_loaded(); }, 10s,
                          [&] {
                              // Read only while shown, so text left in a hidden label does not
                              // count.
                              if (active("/Downloader/Progress/Percent"))
                                  percents.insert(text("/Downloader/Progress/Percent"));
                              if (active("/Downloader/Progress/Size"))
                                  sizes.insert(text("/Downloader/Progress/Size"));
                              panel_seen = panel_seen || active("/Downloader/Progress");
                              loading_seen =
                                  loading_seen || (active("/Downloader/LoadingScreen") &&
                                                   text("/Downloader/Progress/Status") == "LOADING");
                              if (text("/Downloader/Progress/Status") == "DOWNLOADING")
                                  highest_bar = std::max(highest_bar, slider("/Downloader/Progress/Bar"));
                          }));
    EXPECT_TRUE(panel_seen);
    EXPECT_TRUE(percents.count("100.00%")) << "the percentage never reached 100.00%";
    EXPECT_GE(percents.size(), 3u) << "the percentage showed no steps on the way";
    // Equality with a one-element set says that the size text was shown and that no sample read
    // anything else.
    EXPECT_EQ(sizes, std::set<std::string>{"0/35 MB"});
    EXPECT_FLOAT_EQ(highest_bar, 100.0f);
    EXPECT_TRUE(loading_seen);
    // Done: the loading screen is down, the texts stay hidden, the bundle's loader added level 1.
    EXPECT_FALSE(active("/Downloader/LoadingScreen"));
    EXPECT_FALSE(active("/Downloader/Progress/Percent"));
    EXPECT_FALSE(active("/Downloader/Error"));
    EXPECT_TRUE(exists("/Mission1"));
    EXPECT_EQ(server_.hits("/city.bundle"), 1);
    ASSERT_TRUE(downloader().assetBundle);
    EXPECT_EQ(engine::loaded_bundle_count(world()), 1u);
    EXPECT_EQ(world().find("/CityBlock/Tower")->bundle(), downloader().assetBundle->id());
    // The bundle's templates resolve while it is loaded.
    engine::GameObject* beacon = world().instantiate("Beacon");
    ASSERT_NE(beacon, nullptr);
    EXPECT_NE(beacon->find_child("Light"), nullptr);
}

TEST_F(AssetDownloaderTest, SecondStartIsServedFromTheCache) {
    downloader().Load();
    ASSERT_TRUE(run_until([&] { return scene() == "CityBlock"; }));
    // No frame runs between this call and the check after it, so the unloading has to happen
    // inside Load itself. The count at the end must be 1, not 2, for the same reason: the old
    // bundle may not stay open beside the new one.
    downloader().Load();
    // The first step unloads the bundle with its scene.
    EXPECT_FALSE(exists("/CityBlock"));
    ASSERT_TRUE(run_until([&] { return scene() == "CityBlock"; }));
    EXPECT_EQ(server_.hits("/city.bundle"), 1);
    EXPECT_EQ(engine::loaded_bundle_count(world()), 1u);
}

TEST_F(AssetDownloaderTest, ClearEmptiesTheCacheSoLoadDownloadsAgain) {
    downloader().Load();
    ASSERT_TRUE(run_until([&] { return scene() == "CityBlock"; }));
    // Makes sure there is something to clear; otherwise the check after clear() would prove
    // nothing.
    ASSERT_TRUE(downloads().is_cached(downloader().url2, 1));
    downloader().clear();
    EXPECT_FALSE(downloads().is_cached(downloader().url2, 1));
    downloader().Load();
    ASSERT_TRUE(run_until([&] { return scene() == "CityBlock"; }));
    EXPECT_EQ(server_.hits("/city.bundle"), 2);
}

TEST_F(AssetDownloaderTest, ClearAssetBundleButtonEmptiesTheSameCache) {
    downloader().Load();
    ASSERT_TRUE(run_until([&] { return scene() == "CityBlock"; }));
    downloader().HomeButton();
    frames(1);
    ASSERT_EQ(scene(), "MainMenu");
    // The component sits in the main menu scene, hence the trip home first. It is reached through
    // the registry by type and operation name, the same lookup an event binding uses.
    const engine::TypeInfo* t = engine::Registry::instance().find("clearAssetBundle");
    t->find_operation("clear", engine::ArgKind::none)->call(*world().find("/Cache")->get_component(*t), {});
    EXPECT_FALSE(downloads().is_cached(downloader().url2, 1));
}

TEST_F(AssetDownloaderTest, SlowServerShowsTheProgressRisingStepByStep) {
    server_.route("/slow.bundle", trickled(packed_level(), 25ms, 32));
    downloader().url2 = server_.url("/slow.bundle");
    std::vector<float> bars;
    downloader().Load();
    ASSERT_TRUE(run_until([&] { return scene() == "CityBlock"; }, 10s,
                          [&] {
                              // Values outside the download phase are left out and repeats are
                              // dropped: readings 0, 10, 10, 20 are kept as 0, 10, 20. So the size
                              // counts real steps, and a bar that fell back would break the sorted
                              // order.
                              if (text("/Downloader/Progress/Status") != "DOWNLOADING") return;
                              const float v = slider("/Downloader/Progress/Bar");
                              if (bars.empty() || bars.back() != v) bars.push_back(v);
                          }));
    EXPECT_GE(bars.size(), 5u);
    EXPECT_TRUE(std::is_sorted(bars.begin(), bars.end()));
}

struct Fault {
    const char* name;
    // A function instead of a ready answer, so the body is built when its test runs and not while
    // the suite is being registered.
    std::function<net_test::Response()> response;
};

// The manifest lists the climbing path like any other file and names a proper scene too, so
// neither a missing listing nor a missing scene can be the reason for the refusal.
std::string traversal_bundle() {
    using net_test::TarEntry;
    return net_test::make_tar(
        {{"manifest.json",
          net_test::manifest_json({"scenes/Trap.json"}, {"scenes/Trap.json", "../escape.json"})},
         {"scenes/Trap.json", R"({"objects": []})"},
         {"../escape.json", "{}"}});
}

// A bundle of the given scenes (path and text each) and nothing else.
std::string bundle_of(const std::vector<std::pair<std::string, std::string>>& scenes) {
    // The manifest needs all the paths, so they are gathered before the first entry is written;
    // the same list serves as its scenes and as its files. One scene gives an archive of two
    // entries.
    std::vector<std::string> paths;
    std::vector<net_test::TarEntry> entries;
    for (const auto& [path, text] : scenes) paths.push_back(path);
    entries.push_back({"manifest.json", net_test::manifest_json(paths, paths)});
    for (const auto& [path, text] : scenes) entries.push_back({path, text});
    return net_test::make_tar(entries);
}

// A well-formed archive whose manifest lists a template but no scene, so there is nothing to open.
std::string templates_only_bundle() {
    return net_test::make_tar({{"manifest.json", net_test::manifest_json({}, {"templates/Crate.json"})},
                               {"templates/Crate.json", R"({"name": "Crate"})"}});
}

class AssetDownloaderFault : public AssetDownloaderTest, public testing::WithParamInterface<Fault> {};

// Every fault ends with the error panel up, nothing loaded, and the game going on.
TEST_P(AssetDownloaderFault, ShowsTheErrorPanelAndLoadsNothing) {
    server_.route("/bad.bundle", GetParam().response());
    downloader().url2 = server_.url("/bad.bundle");
    downloader().LoadLevel(1);
    ASSERT_TRUE(run_until([&] { return active("/Downloader/Error"); })) << "no error panel";
    // Frames are counted from here to show that the game keeps stepping after the fault, long
    // enough for a routine still waiting to load something by mistake.
    const uint64_t frame = world().time().frame();
    frames(120);  // past the loading routine's one-second wait
    EXPECT_EQ(world().time().frame(), frame + 120);
    EXPECT_EQ(scene(), "MainMenu");
    EXPECT_FALSE(downloader().assetBundle);
    EXPECT_EQ(engine::loaded_bundle_count(world()), 0u);
    EXPECT_FALSE(active("/Downloader/LoadingScreen"));
    // Covers both broken transfers, which must not be stored, and bundles whose scene fails later,
    // which must be taken out again.
    EXPECT_FALSE(downloads().is_cached(downloader().url2, 1));
    EXPECT_FALSE(rt().scenes().is_loaded("Level1"));
}

// The first three cases fail as requests; the rest deliver a complete body with something wrong in
// it, from plain garbage to a scene that fails only when it loads. The last lambda makes each name
// part of the test's name, so names must be unique and use only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Faults, AssetDownloaderFault,
    testing::Values(
        Fault{"NotFound", [] { return net_test::Response{.status = 404, .body = "missing"}; }},
        Fault{"ResetMidBody",
              [] {
                  return net_test::Response{.mode = net_test::Response::Mode::reset, .body = packed_level()};
              }},
        Fault{"TruncatedBody",
              [] {
                  return net_test::Response{.mode = net_test::Response::Mode::truncated,
                                            .body = packed_level()};
              }},
        Fault{"CorruptBundle", [] { return net_test::Response{.body = std::string(700, '\x5a')}; }},
        Fault{"PathTraversalEntry", [] { return net_test::Response{.body = traversal_bundle()}; }},
        Fault{"NoScene", [] { return net_test::Response{.body = templates_only_bundle()}; }},
        Fault{"UnknownComponentType",
              [] {
                  // The JSON is valid and the manifest lists the scene; only the component type is
                  // unknown to the game.
                  return net_test::Response{.body = bundle_of({{"scenes/Odd.json",
                                                                R"({"objects": [{"name": "Odd", "components":
                                                                   [{"type": "NoSuchComponent"}]}]})"}})};
              }},
        Fault{"SceneReferringToNothing",
              [] {
                  // Passes the check made before anything loads; fails when the scene loads.
                  return net_test::Response{
                      .body = bundle_of({{"scenes/Lost.json", R"({"objects": [{"name": "Lost", "components":
                          [{"type": "LoadGame", "LoadingScreen": {"ref": "/Nowhere/At/All"}}]}]})"}})};
              }}),
    [](const testing::TestParamInfo<Fault>& i) { return std::string(i.param.name); });

TEST_F(AssetDownloaderTest, NetworkLostMidwayShowsTheErrorPanelAndResumeLoadsLater) {
    server_.route("/slow.bundle", trickled(packed_level(), 20ms));
    downloader().url2 = server_.url("/slow.bundle");
    downloader().Load();
    // The text has to move past both forms of zero, so the network goes down with part of the body
    // already received.
    ASSERT_TRUE(run_until([&] {
        return text("/Downloader/Progress/Percent") != "0%" &&
               text("/Downloader/Progress/Percent") != "0.00%";
    }));
    rt().force_reachability(false);
    ASSERT_TRUE(run_until([&] { return active("/Downloader/Error"); }));
    frames(120);
    EXPECT_EQ(scene(), "MainMenu");
    EXPECT_FALSE(downloader().assetBundle);
    EXPECT_FALSE(active("/Downloader/LoadingScreen"));

    rt().force_reachability(true);
    // Hidden by hand, so the final check asks only that the resumed run does not raise the panel
    // again.
    world().find("/Downloader/Error")->set_active(false);
    downloader().ResumeDownload();
    ASSERT_TRUE(run_until([&] { return scene() == "CityBlock"; }));
    EXPECT_FALSE(active("/Downloader/Error"));
}

// The error panel of a lost network goes once the resumed download has brought the level in.
TEST_F(AssetDownloaderTest, ResumedDownloadLeavesNoErrorPanelOverTheLevel) {
    server_.route("/slow.bundle", trickled(packed_level(), 20ms));
    downloader().url2 = server_.url("/slow.bundle");
    downloader().Load();
    ASSERT_TRUE(run_until([&] { return text("/Downloader/Progress/Percent") != "0.00%"; }));
    rt().force_reachability(false);
    ASSERT_TRUE(run_until([&] { return active("/Downloader/Error"); }));
    rt().force_reachability(true);
    // The panel is still up at this point, so it has to be the resumed run that takes it down.
    downloader().ResumeDownload();
    ASSERT_TRUE(run_until([&] { return level_loaded(); }));
    EXPECT_FALSE(active("/Downloader/Error"));
}

TEST_F(AssetDownloaderTest, OfflineWithTheBundleCachedLoadsTheLevelWithNoErrorPanel) {
    downloader().Load();
    ASSERT_TRUE(run_until([&] { return level_loaded(); }));
    downloader().HomeButton();
    frames(2);
    // Confirms that the level has been left, so the next wait cannot be met by the first load.
    ASSERT_EQ(scene(), "MainMenu");
    rt().force_reachability(false);
    downloader().LoadLevel(1);
    ASSERT_TRUE(run_until([&] { return level_loaded(); }));
    frames(5);
    EXPECT_FALSE(active("/Downloader/Error"));
    EXPECT_EQ(server_.hits("/city.bundle"), 1);
}

TEST_F(AssetDownloaderTest, LoadLevelAfterAStopStartsANewDownload) {
    server_.route("/slow.bundle", trickled(packed_level(), 15ms));
    downloader().url2 = server_.url("/slow.bundle");
    downloader().Load();
    ASSERT_TRUE(run_until([&] { return text("/Downloader/Progress/Percent") != "0.00%"; }));
    downloader().stopDonwloading();
    frames(30);
    EXPECT_EQ(scene(), "MainMenu");
    downloader().LoadLevel(1);
    // LoadLevel has to clear the stop flag at once, before any frame runs, or the new download
    // would start out stopped.
    EXPECT_FALSE(downloader().stop);
    ASSERT_TRUE(run_until([&] { return level_loaded(); })) << text("/Downloader/Progress/Status");
}

// A downloaded scene named like a scene of the build is the bundle's own.
TEST_F(AssetDownloaderTest, BundleSceneNamedLikeABuildSceneLoadsFromTheBundle) {
    server_.route("/menu.bundle",
                  net_test::Response{.body = bundle_of({{"scenes/MainMenu.json",
                                                         R"({"objects": [{"name": "FromTheBundle"}]})"}})});
    downloader().url2 = server_.url("/menu.bundle");
    downloader().Load();
    // Waits for an object, since the scene is called MainMenu both before and after and its name
    // tells nothing.
    ASSERT_TRUE(run_until([&] { return exists("/FromTheBundle"); }));
    EXPECT_EQ(scene(), "MainMenu");
    EXPECT_FALSE(exists("/LevelSelect")) << "the build's main menu was loaded instead";
    EXPECT_FALSE(active("/Downloader/Error"));
}

// A bundle taken into the cache whose scene then fails to load is dropped from the cache, so the
// next try downloads it again.
TEST_F(AssetDownloaderTest, BundleThatFailsToLoadLeavesTheCacheAndIsFetchedAgain) {
    server_.route("/lost.bundle", net_test::Response{.body = bundle_of({{"scenes/Lost.json",
                                                                         R"({"objects": [{"name": "Lost",
                      "components": [{"type": "LoadGame", "LoadingScreen": {"ref": "/Nowhere"}}]}]})"}})});
    downloader().url2 = server_.url("/lost.bundle");
    downloader().Load();
    ASSERT_TRUE(run_until([&] { return active("/Downloader/Error"); }));
    EXPECT_FALSE(downloads().is_cached(downloader().url2, 1));
    // Without this the next wait would be met at once by the panel of the first try, before the
    // second download has happened.
    world().find("/Downloader/Error")->set_active(false);
    downloader().Load();
    ASSERT_TRUE(run_until([&] { return active("/Downloader/Error"); }));
    EXPECT_EQ(server_.hits("/lost.bundle"), 2);
    EXPECT_EQ(scene(), "MainMenu");
}

TEST_F(AssetDownloaderTest, OfflineFromTheStartShowsTheErrorPanel) {
    rt().force_reachability(false);
    downloader().Load();
    ASSERT_TRUE(run_until([&] { return active("/Downloader/Error"); }));
    frames(120);
    EXPECT_EQ(scene(), "MainMenu");
    // Not a single request may reach the server.
    EXPECT_EQ(server_.total_hits(), 0);
}

TEST_F(AssetDownloaderTest, StopKeepsThePanelsAndLoadsNothingUntilResumed) {
    server_.route("/slow.bundle", trickled(packed_level(), 15ms));
    downloader().url2 = server_.url("/slow.bundle");
    downloader().Load();
    ASSERT_TRUE(run_until([&] { return text("/Downloader/Progress/Percent") != "0%"; }));
    downloader().stopDonwloading();
    EXPECT_TRUE(downloader().stop);
    // The stopped requests go on in the background and fill the cache; nothing is loaded.
    ASSERT_TRUE(run_until(
        [&] { return downloads().is_cached(downloader().url2, 1) && downloads().active_downloads() == 0; }));
    frames(120);
    EXPECT_EQ(scene(), "MainMenu");
    EXPECT_FALSE(downloader().assetBundle);
    EXPECT_TRUE(active("/Downloader/Progress"));
    EXPECT_EQ(text("/Downloader/Progress/Status"), "DOWNLOADING");
    EXPECT_FALSE(active("/Downloader/LoadingScreen"));
    // Taken after the background downloads have ended, so any hit above this number belongs to the
    // resume.
    const int hits = server_.hits("/slow.bundle");

    downloader().ResumeDownload();
    EXPECT_FALSE(downloader().stop);
    ASSERT_TRUE(run_until([&] { return scene() == "CityBlock"; }));
    EXPECT_EQ(server_.hits("/slow.bundle"), hits) << "the resumed download should come from the cache";
}

TEST_F(AssetDownloaderTest, RestartUnloadsTheBundleAndEverythingLoadedFromIt) {
    downloader().Load();
    ASSERT_TRUE(run_until([&] { return scene() == "CityBlock"; }));
    // Beacon is made from a bundle template and is not part of the scene, so unloading the scene's
    // own objects would not be enough to remove it.
    ASSERT_NE(world().instantiate("Beacon"), nullptr);
    downloader().restart();
    EXPECT_FALSE(exists("/CityBlock"));
    EXPECT_FALSE(exists("/Beacon"));
    EXPECT_FALSE(downloader().assetBundle);
    EXPECT_EQ(engine::loaded_bundle_count(world()), 0u);
    EXPECT_TRUE(exists("/Downloader")) << "the downloader itself is not from the bundle";
    frames(5);
}

TEST_F(AssetDownloaderTest, LaterCopyRemovesItselfAndTheFirstKeepsItsState) {
    // The address is kept because a copy could carry the same url2; comparing pointers shows that
    // it is the first one that survived.
    game::AssetDownloader* first = &downloader();
    const std::string url = first->url2;
    rt().scenes().load("Elsewhere");
    frames(2);  // the copy asks to be destroyed as its scene is made, at the end of the first
    EXPECT_TRUE(exists("/ElsewhereMarker"));
    EXPECT_EQ(&downloader(), first);
    EXPECT_EQ(downloader().url2, url);
    EXPECT_EQ(world().components_of<game::AssetDownloader>().size(), 1u);
    // Home: the main menu's own copy removes itself as well.
    downloader().HomeButton();
    frames(2);
    EXPECT_EQ(scene(), "MainMenu");
    EXPECT_EQ(&downloader(), first);
    EXPECT_EQ(world().components_of<game::AssetDownloader>().size(), 1u);
}

TEST_F(AssetDownloaderTest, UnloadAllBundlesEmptiesEveryDownloader) {
    downloader().Load();
    ASSERT_TRUE(run_until([&] { return scene() == "CityBlock"; }));
    engine::unload_all_bundles(world());
    EXPECT_EQ(engine::loaded_bundle_count(world()), 0u);
    EXPECT_FALSE(exists("/CityBlock"));
    // The handle itself stays set but reports its bundle as unloaded, whereas restart() leaves the
    // handle empty.
    EXPECT_FALSE(downloader().assetBundle->loaded());
}

}  // namespace
}  // namespace download_test
