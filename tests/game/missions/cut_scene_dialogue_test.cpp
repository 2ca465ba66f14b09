// The shipped levels' cut scenes type their lines one after another into one dialogue box. A line
// started while the one before still types interleaves the letters of both, so the spacing must
// hold at a slow frame rate too, where a frame lasts several letters' pauses. Each level's opening
// and ending are played at 60, 15 and 8 frames a second: every frame the box shows the start of
// one line, never a mix; every line is shown whole, and stays whole long enough to be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "app/runtime.hpp"
#include "engine/anim/timeline_player.hpp"
#include "engine/ui/ui.hpp"
#include "game/missions/TypeMessage.hpp"
#include "tests/support/shipped_game.hpp"

namespace {

constexpr double kReadSeconds = 1.0;  // the least time a whole line stays up

struct Case {
    int level;
    int fps;
};

std::string case_name(const testing::TestParamInfo<Case>& info) {
    return "Level" + std::to_string(info.param.level) + "At" + std::to_string(info.param.fps) + "Fps";
}

class CutSceneDialogue : public testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(game_.start(1.0 / GetParam().fps));
        ASSERT_NO_FATAL_FAILURE(game_.start_level(GetParam().level));
        rt_ = game_.rt.get();
        ASSERT_NE(box(), nullptr) << "Level" << GetParam().level << " has no dialogue box";
        // The level's objects have started, and its opening with them.
        ASSERT_TRUE(step_until([&] { return timeline("/Timelines/Opening").is_playing(); }, 10));
    }

    bool step_until(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) rt_->step();
        return done();
    }
    game::TypeMessage* box() {
        engine::GameObject* o = rt_->world().find("/Canvas/CutScene/Dialogue");
        return o ? o->get_component<game::TypeMessage>() : nullptr;
    }
    engine::timeline_player& timeline(const char* path) {
        engine::GameObject* o = rt_->world().find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o->get_component<engine::timeline_player>();
    }

    // Steps until `cut` has played to its end, checking the dialogue line every frame.
    void watch(engine::timeline_player& cut, const char* which) {
        SCOPED_TRACE(which);
        const game::TypeMessage& b = *box();
        const engine::text_label* line = b.txtMessage.get();
        ASSERT_NE(line, nullptr);
        std::string last;
        double whole_since = -1;
        for (int frame = 0; frame < 60 * GetParam().fps && cut.is_playing(); ++frame) {
            rt_->step();
            const std::string& text = line->get_text();
            const double now = frame * rt_->dt();
            int whole = -1, starts = 0, started = -1;
            for (std::size_t i = 0; i < b.dialogues.size(); ++i) {
                const std::string& d = b.dialogues[i].dialog;
                if (text.size() <= d.size() && d.compare(0, text.size(), text) == 0) {
                    ++starts;
                    started = static_cast<int>(i);
                }
                if (d == text) whole = static_cast<int>(i);
            }
            ASSERT_TRUE(text.empty() || starts > 0) << "at " << now << " s the box shows \"" << text << "\"";
            if (!text.empty() && starts == 1) begun_.insert(started);
            if (text != last) {
                whole_since = whole >= 0 ? now : -1;
                last = text;
            }
            if (whole >= 0) shown_[whole] = std::max(shown_[whole], now - whole_since);
        }
        EXPECT_FALSE(cut.is_playing()) << "still playing after a minute";
    }

    test_support::ShippedGame game_;
    app::Runtime* rt_ = nullptr;
    std::set<int> begun_;          // the records the box has begun to type
    std::map<int, double> shown_;  // record index -> longest time it stood whole
};

TEST_P(CutSceneDialogue, LinesFollowOneAnotherWholeAndReadable) {
    watch(timeline("/Timelines/Opening"), "opening");
    if (HasFatalFailure()) return;
    engine::timeline_player& ending = timeline("/Timelines/Ending");
    ending.play();
    watch(ending, "ending");
    if (HasFatalFailure()) return;
    const game::TypeMessage& b = *box();
    EXPECT_GE(begun_.size(), 2u) << "the cut scenes typed hardly anything";
    for (int i : begun_) {
        SCOPED_TRACE(b.dialogues[i].dialog);
        ASSERT_TRUE(shown_.count(i)) << "never shown whole";
        EXPECT_GE(shown_[i], kReadSeconds) << "shown whole too briefly to read";
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, CutSceneDialogue,
                         testing::Values(Case{1, 60}, Case{1, 15}, Case{1, 8}, Case{2, 60}, Case{2, 15},
                                         Case{2, 8}, Case{3, 60}, Case{3, 15}, Case{3, 8}, Case{4, 60},
                                         Case{4, 15}, Case{4, 8}, Case{5, 60}, Case{5, 15}, Case{5, 8},
                                         Case{6, 60}, Case{6, 15}, Case{6, 8}, Case{7, 60}, Case{7, 15},
                                         Case{7, 8}),
                         case_name);

}  // namespace
