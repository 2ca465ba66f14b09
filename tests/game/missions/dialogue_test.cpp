#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/arg.hpp"
#include "engine/core/registry.hpp"
#include "engine/ui/ui.hpp"
#include "tests/support/test_game.hpp"

namespace {

std::string fixture() {
    return std::string(HC_SOURCE_DIR) + "/tests/scenarios/dialogue/content";
}

// An animation event on the dialogue box types the record its integer parameter names.
TEST(TypeMessage, AnimationEventTypesTheRecordOfItsIntegerParameter) {
    app::Runtime rt(test_support::headless_game(fixture(), 0.125));
    ASSERT_TRUE(rt.load_first_scene("Dialogue"));
    rt.step();
    engine::World& w = rt.world();
    engine::GameObject* box = w.find("/Box");
    ASSERT_NE(box, nullptr);
    const engine::TypeInfo* type = engine::Registry::instance().find("TypeMessage");
    ASSERT_NE(type, nullptr);
    const engine::OperationInfo* op =
        type->find_operation("MyAnimationEventHandler", engine::ArgKind::animation_event);
    ASSERT_NE(op, nullptr);

    engine::AnimationEvent e;
    e.function_name = "MyAnimationEventHandler";
    e.int_parameter = 1;
    e.float_parameter = 2.5f;  // only the integer picks the record
    op->call(*box->get_component(*type), engine::Arg::from_event(e));
    auto text = [&](const char* path) { return w.find(path)->get_component<engine::text_label>()->text; };
    EXPECT_EQ(text("/Box/Message"), "X");
    EXPECT_EQ(text("/Box/Name"), "Bo");
    rt.step();
    EXPECT_EQ(text("/Box/Message"), "XY");

    // A record that does not exist is reported and changes nothing.
    e.int_parameter = 7;
    op->call(*box->get_component(*type), engine::Arg::from_event(e));
    EXPECT_EQ(text("/Box/Message"), "XY");
    EXPECT_EQ(w.log().count_containing("TypeMessage has no dialogue 7"), 1u);
}

// A letter is due a pause (0.125 s here) after the one before, whatever the frame rate: a frame that
// lasts several pauses types every letter that has come due, so a line never types slower than its
// pause says. A frame as long as the pause types one letter.
TEST(TypeMessage, SlowFramesTypeEveryLetterThatIsDue) {
    struct Case {
        double dt;
        const char* after[3];  // the line after one, two and three frames
    };
    const Case cases[] = {
        {0.125, {"ab", "abc", "abcd"}},
        {0.3, {"abc", "abcd", "abcd"}},
        {0.2, {"ab", "abcd", "abcd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        app::Runtime rt(test_support::headless_game(fixture(), c.dt));
        ASSERT_TRUE(rt.load_first_scene("Dialogue"));
        rt.step();
        engine::World& w = rt.world();
        const engine::text_label* line = w.find("/Box/Message")->get_component<engine::text_label>();
        const engine::TypeInfo* type = engine::Registry::instance().find("TypeMessage");
        ASSERT_NE(type, nullptr);
        const engine::OperationInfo* op = type->find_operation("typeMsg", engine::ArgKind::int_);
        ASSERT_NE(op, nullptr);
        op->call(*w.find("/Box")->get_component(*type), engine::Arg::from_int(0));
        EXPECT_EQ(line->text, "a");
        for (const char* expected : c.after) {
            rt.step();
            EXPECT_EQ(line->text, expected);
        }
    }
}

}  // namespace
