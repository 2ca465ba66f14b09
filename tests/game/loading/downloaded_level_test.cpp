// A level downloaded whole (level 7: a bundle whose scene is the level itself) is the current level
// while it plays: each button that plays the level again loads its scene again from its bundle,
// and a next level, which it does not have, goes to the main menu.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/runtime.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/ui.hpp"
#include "game/session/gamecontroller.hpp"
#include "tests/support/shipped_game.hpp"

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
        ASSERT_NO_FATAL_FAILURE(game_.start());
        ASSERT_NO_FATAL_FAILURE(game_.start_level(test_support::downloaded_level));
        rt_ = game_.rt.get();
        ASSERT_EQ(scene(), "Level7");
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

    test_support::ShippedGame game_;
    app::Runtime* rt_ = nullptr;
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
        EXPECT_EQ(rt_->scenes().active_scene()->bundle, game_.bundle->id());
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
