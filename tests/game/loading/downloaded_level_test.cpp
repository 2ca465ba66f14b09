// A level downloaded whole (level 7: a bundle whose scene is the level itself) is the current level
// while it plays: each button that plays the level again loads its scene again from its bundle,
// and a next level, which it does not have, goes to the main menu.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/runtime.hpp"
#include "engine/net/bundle.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/bundle_content.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/ui.hpp"
#include "game/session/gamecontroller.hpp"

namespace {

struct Button {
    const char* name;
    void (game::gamecontroller::*press)(int);
    int code;
    const char* leads_to;  // the scene that comes next
};

class DownloadedLevelButtons : public testing::TestWithParam<Button> {
  protected:
    void SetUp() override {
        app::RuntimeOptions o;
        o.content_dir = std::string(HC_SOURCE_DIR) + "/content";
        o.memory_prefs = true;
        rt_ = std::make_unique<app::Runtime>(o);
        ASSERT_TRUE(rt_->startup_error().empty()) << rt_->startup_error();
        ASSERT_TRUE(rt_->load_first_scene("MainMenu"));
        rt_->step();
        auto opened =
            engine::Bundle::open_file(std::string(HC_SOURCE_DIR) + "/content/bundles/level7.bundle");
        ASSERT_TRUE(opened.ok()) << opened.error;
        bundle_ = engine::load_bundle(rt_->world(), opened.bundle);
        ASSERT_TRUE(bundle_);
        // As the level's card leaves it: "LoadGame" names the level, its scene loads by name.
        rt_->prefs().set_int("LoadGame", 7);
        ASSERT_TRUE(rt_->scenes().load_from_bundle(bundle_->id(), "Level7", engine::LoadMode::single, true));
        ASSERT_TRUE(step_until([&] { return scene() == "Level7"; }));
        first_ = rt_->scenes().active_scene()->id;
    }

    std::string scene() {
        const engine::SceneInfo* s = rt_->scenes().active_scene();
        return s ? s->name : "";
    }
    bool step_until(const std::function<bool()>& done, int frames = 600) {
        for (int i = 0; i < frames && !done(); ++i) rt_->step();
        return done();
    }
    game::gamecontroller& session() {
        return *rt_->world().find("/Session")->get_component<game::gamecontroller>();
    }

    std::unique_ptr<app::Runtime> rt_;
    std::shared_ptr<engine::LoadedBundle> bundle_;
    engine::SceneId first_ = 0;
};

TEST_P(DownloadedLevelButtons, PlaysTheLevelAgainFromItsBundleOrGoesHome) {
    const Button& b = GetParam();
    (session().*b.press)(b.code);
    ASSERT_TRUE(step_until([&] {
        return rt_->scenes().active_scene()->id != first_ && scene() == b.leads_to;
    })) << "still in "
        << scene();
    if (std::string(b.leads_to) == "Level7") {
        EXPECT_EQ(rt_->scenes().active_scene()->bundle, bundle_->id());
        EXPECT_EQ(rt_->prefs().get_int("LoadGame"), 7);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Level7, DownloadedLevelButtons,
    testing::Values(Button{"GameOverRetry", &game::gamecontroller::GameOverbutton, 1, "Level7"},
                    Button{"PauseRestart", &game::gamecontroller::PauseMenuButton, 1, "Level7"},
                    Button{"ClearReplay", &game::gamecontroller::LevelClearButton, 1, "Level7"},
                    Button{"ClearNext", &game::gamecontroller::LevelClearButton, 0, "MainMenu"}),
    [](const testing::TestParamInfo<Button>& i) { return std::string(i.param.name); });

// The level's session controller seeds the balance and its HUD shows it from the first frame.
TEST_F(DownloadedLevelButtons, HudShowsTheCash) {
    auto* label = rt_->world().find("/Canvas/HUD/Cash")->get_component<engine::text_label>();
    EXPECT_EQ(label->text, std::to_string(rt_->prefs().get_int("cash")));
    EXPECT_EQ(rt_->prefs().get_int("cash"), 100);
}

}  // namespace
