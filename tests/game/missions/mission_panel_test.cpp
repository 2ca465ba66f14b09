#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/runtime.hpp"
#include "engine/core/content.hpp"
#include "engine/scene/scene.hpp"
#include "game/session/MissionCompleteController.hpp"
#include "tests/support/test_game.hpp"

namespace {

std::string source(const char* rel) {
    return std::string(HC_SOURCE_DIR) + rel;
}

app::RuntimeOptions options() {
    return test_support::headless_game(source("/tests/scenarios/cutscenes/content"));
}

std::shared_ptr<engine::ContentSource> bundle_content() {
    return std::make_shared<engine::DirectoryContent>(std::string(HC_TEST_DIR) + "/fixtures/bundles");
}

void step_until(app::Runtime& rt, const std::function<bool()>& done) {
    for (int i = 0; i < 120 && !done(); ++i) rt.step();
    ASSERT_TRUE(done());
}

// Home leaves no bundle behind: its scenes can no longer be loaded and objects loaded from it go,
// even those kept across scene changes; then the menu loads.
TEST(MissionCompleteController, HomeUnloadsEveryBundleWithItsObjects) {
    app::Runtime rt(options());
    ASSERT_TRUE(rt.load_first_scene("Cut"));
    rt.step();
    rt.scenes().add_bundle(bundle_content(), {"scenes/Billboard.json"});
    ASSERT_TRUE(rt.scenes().load("Billboard", engine::LoadMode::additive));
    rt.step();
    engine::World& w = rt.world();
    engine::GameObject* billboard = w.find("/Billboard");
    ASSERT_NE(billboard, nullptr);
    w.dont_destroy_on_load(billboard);

    engine::GameObject* panel = w.find("/UI/MissionComplete");
    panel->set_active(true);
    panel->get_component<game::MissionCompleteController>()->home();
    EXPECT_EQ(w.find("/Billboard"), nullptr);
    EXPECT_EQ(rt.scenes().load_async("Billboard", engine::LoadMode::additive), nullptr);
    EXPECT_NE(w.find("/UI/Loading"), nullptr);
    EXPECT_TRUE(w.find("/UI/Loading")->active_self());
    step_until(rt, [&] { return rt.scenes().active_scene()->name == "MainMenu"; });
}

// A panel that came with a downloaded level still takes the player home: its own bundle is left to
// the scene switch, which replaces its objects; every other bundle goes at once.
TEST(MissionCompleteController, HomeFromADownloadedLevelStillReachesTheMenu) {
    app::Runtime rt(options());
    ASSERT_TRUE(rt.load_first_scene("Cut"));
    rt.step();
    rt.scenes().add_bundle(bundle_content(), {"scenes/Downloaded.json"});
    rt.scenes().add_bundle(bundle_content(), {"scenes/Billboard.json"});
    ASSERT_TRUE(rt.scenes().load("Downloaded", engine::LoadMode::single));
    rt.step();
    ASSERT_TRUE(rt.scenes().load("Billboard", engine::LoadMode::additive));
    rt.step();
    engine::World& w = rt.world();
    ASSERT_NE(w.find("/Billboard"), nullptr);
    engine::GameObject* panel = w.find("/Panel");
    ASSERT_NE(panel, nullptr);

    panel->get_component<game::MissionCompleteController>()->home();
    EXPECT_EQ(w.find("/Billboard"), nullptr);
    ASSERT_NE(w.find("/Panel"), nullptr);
    EXPECT_TRUE(w.find("/Loading")->active_self());
    step_until(rt, [&] { return rt.scenes().active_scene()->name == "MainMenu"; });
    EXPECT_EQ(w.find("/Panel"), nullptr);
}

}  // namespace
