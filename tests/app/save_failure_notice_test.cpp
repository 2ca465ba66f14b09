/*
 * Runs the real runtime on the main menu with a data folder that either cannot or can be used, and
 * checks the banner about failed saving. With a blocked folder it shows after one frame, closes on
 * its button and stays away through later retries; with a working folder it is never created.
 */
#include "app/save_failure_notice.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/preference_retry.hpp"
#include "app/runtime.hpp"
#include "engine/core/world.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/ui.hpp"

namespace {

namespace fs = std::filesystem;

class SaveFailureNotice : public testing::Test {
  protected:
    void SetUp() override {
        // Test name and process id together keep tests that run at the same time out of each
        // other's folders.
        dir_ = fs::path(testing::TempDir()) /
               ("save_failure_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                "_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // The runtime goes first, so nothing of it is still using the folder when that is removed.
        rt_.reset();
        fs::remove_all(dir_);
    }
    void start(const fs::path& data_dir) {
        app::RuntimeOptions o;
        o.data_dir = data_dir;
        rt_ = std::make_unique<app::Runtime>(o);
        ASSERT_TRUE(rt_->load_first_scene("MainMenu"));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt_->step();
    }
    // A banner that was never created and one that exists but is hidden both count as not shown.
    bool shown() {
        engine::GameObject* o = rt_->world().find("/SaveFailure");
        return o && o->active_in_hierarchy();
    }

    fs::path dir_;
    std::unique_ptr<app::Runtime> rt_;
};

// The data folder's place is taken by a file: nothing the player does can be saved.
TEST_F(SaveFailureNotice, PlayerIsToldOnceWhenProgressCannotBeSaved) {
    { std::ofstream(dir_ / "data") << "in the way"; }
    start(dir_ / "data");
    // Saving has to have failed already at start, before any frame, or the banner check below
    // would prove nothing.
    ASSERT_TRUE(rt_->prefs().saving_failed());
    frames(1);
    ASSERT_TRUE(shown());
    engine::GameObject* title = rt_->world().find("/SaveFailure/Banner/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->get_component<engine::text_label>()->text, app::save_failure_title);
    // Play goes on under the banner, and what the player wins stays in memory.
    rt_->prefs().set_int("cash", 700);
    EXPECT_EQ(rt_->prefs().get_int("cash"), 700);

    rt_->world().find("/SaveFailure/Banner/Ok")->get_component<engine::button>()->click();
    frames(1);
    EXPECT_FALSE(shown());
    // The store keeps failing through several retries; the player is not told again.
    frames(3 * app::PreferenceRetry::frames_between_tries);
    EXPECT_FALSE(shown());
    // The log covers the whole run, so it also catches a second banner that came and went between
    // the checks above.
    EXPECT_EQ(rt_->world().log().count_containing("the player is told"), 1u);
}

TEST_F(SaveFailureNotice, NothingIsShownWhileSavingWorks) {
    start(dir_ / "data");
    rt_->prefs().set_int("cash", 5);
    frames(2 * app::PreferenceRetry::frames_between_tries);
    EXPECT_FALSE(rt_->prefs().saving_failed());
    // Stricter than shown(): not even a hidden banner may exist.
    EXPECT_EQ(rt_->world().find("/SaveFailure"), nullptr);
}

}  // namespace
