/*
 * Runs the scenario text language end to end: scripts are parsed from string literals, run against
 * a Runtime on the fixture content, and judged by exit code, messages and printed output. Syntax
 * faults come back from parse through its error string, while faults that need a world end up in
 * the messages of ScenarioResult. Messages carry the script name and a line number counted from
 * one, so adding a line to a script shifts the numbers expected of it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "app/scenario.hpp"
#include "engine/prefs/prefs.hpp"
#include "tests/support/case_name.hpp"

namespace {

const std::string fixture = std::string(HC_SOURCE_DIR) + "/tests/scenarios/session/content";

struct Malformed {
    const char* text;
    const char* message;
};

class MalformedScenario : public ::testing::TestWithParam<Malformed> {};

// No Runtime is built here: parse alone must refuse the script, even when an earlier line is well
// formed.
TEST_P(MalformedScenario, IsRejectedBeforeAnythingRuns) {
    app::Scenario s;
    std::string error;
    EXPECT_FALSE(app::Scenario::parse("t.scn", GetParam().text, s, error));
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MalformedScenario,
    ::testing::Values(Malformed{"frames 1\nfly away\n", "t.scn:2: unknown command \"fly\""},
                      Malformed{"frames\n", "t.scn:1: frames takes 1 arguments, got 0"},
                      Malformed{"frames x\n", "t.scn:1: frames takes a whole number"},
                      Malformed{"expect frame ~ 1\n", "t.scn:1: expect takes EXPR OP VALUE"},
                      Malformed{"print \"open\n", "t.scn:1: unterminated quoted text"},
                      Malformed{"stick jump 0 0\n", "t.scn:1: stick takes move|look X Y"},
                      Malformed{"dt 0\n", "t.scn:1: dt takes a positive number"},
                      Malformed{"call /A b\n", "t.scn:1: call takes 3 to 4 arguments, got 2"},
                      Malformed{"screenshot\n", "t.scn:1: screenshot takes 1 arguments, got 0"},
                      Malformed{"pref-delete-all now\n", "t.scn:1: pref-delete-all takes 0 arguments, got 1"},
                      Malformed{"seed x\n", "t.scn:1: seed takes a whole number"},
                      Malformed{"mouse-up left\n", "t.scn:1: mouse-up takes a whole number"},
                      Malformed{"wait -1\n", "t.scn:1: wait takes a positive number of seconds"},
                      Malformed{"pref-int cash 1.5\n", "t.scn:1: pref-int takes an integer value"},
                      Malformed{"pref-float speed fast\n", "t.scn:1: pref-float takes a number"},
                      Malformed{"move /A 1 2 up\n", "t.scn:1: move takes PATH X Y Z"},
                      Malformed{"net maybe\n", "t.scn:1: net takes online or offline"},
                      Malformed{"frames 1\n\n  # note\nbounce\n", "t.scn:4: unknown command \"bounce\""}),
    [](const auto& info) { return hc_test::case_name(info.param.message, info.index); });

// Base settings for every Runtime here. The restart test turns memory_prefs off again and sets
// data_dir, because it needs preferences that outlive the Runtime.
app::RuntimeOptions options() {
    app::RuntimeOptions o;
    o.content_dir = fixture;
    o.memory_prefs = true;
    return o;
}

TEST(ScenarioConsole, FailingExpectNamesTheLineAndBothValues) {
    app::Runtime rt(options());
    app::Scenario s;
    std::string error;
    ASSERT_TRUE(app::Scenario::parse(
        "t.scn", "# comment\nload Level1\nexpect scene == Level2\nexpect scene == Level1\n", s, error));
    std::ostringstream out;
    app::ScenarioResult r = s.run(rt, "0", out);
    EXPECT_EQ(r.exit_code, 1);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], "t.scn:3: expect scene == \"Level2\" failed: the value is \"Level1\"");
}

TEST(ScenarioConsole, ExpressionsReadTheWorld) {
    app::Runtime rt(options());
    app::Scenario s;
    std::string error;
    // Frame is 3 because load takes one frame itself and frames 2 adds two. Reading HUD after
    // moving its parent /UI shows that position follows the parent. The quotes inside the log
    // expression are escaped twice, once for C++ and once for the scenario parser.
    ASSERT_TRUE(app::Scenario::parse(
        "t.scn",
        "pref-int cash 12\npref-string name \"Ann Lee\"\nload Level1\nframes 2\n"
        "expect pref-int:cash == 12\nexpect pref-string:name == \"Ann Lee\"\n"
        "expect pref-has:gold == 0\nexpect frame == 3\nexpect sceneindex == 1\n"
        "expect loaded:Level1 == 1\nexpect exists:/UI/Nope == 0\nexpect active:/UI/Pause == 0\n"
        "move /UI 1 2 3\nexpect position:/UI/HUD:y == 2\n"
        "expect field:/Session:gamecontroller:coins == 40\nexpect time > 0.03\n"
        "expect log:\"scene \\\"Level1\\\" loaded\" == 1\n",
        s, error))
        << error;
    std::ostringstream out;
    app::ScenarioResult r = s.run(rt, "0", out);
    EXPECT_EQ(r.exit_code, 0) << out.str();
}

// A quoted word is text: it compares as text and keeps its spaces, where the same word unquoted
// compares as a number.
TEST(ScenarioConsole, QuotedWordsAreText) {
    app::Runtime rt(options());
    app::Scenario s;
    std::string error;
    ASSERT_TRUE(app::Scenario::parse("t.scn",
                                     "pref-string code \"05\"\nexpect pref-string:code == 5\n"
                                     "expect pref-string:code == \"5\"\nexpect pref-string:code == \"05\"\n",
                                     s, error))
        << error;
    std::ostringstream out;
    const app::ScenarioResult r = s.run(rt, "0", out);
    ASSERT_EQ(r.messages.size(), 1u) << out.str();
    EXPECT_EQ(r.messages[0], "t.scn:3: expect pref-string:code == \"5\" failed: the value is \"05\"");
    EXPECT_NE(out.str().find("t.scn: 3 expects, 1 failures"), std::string::npos) << out.str();

    // The argument of seed is a fallback for scripts that set none: 7 wins over 1 here. Parsing
    // into the same object again must drop the old seed, or the last check would see 7 instead of
    // 3.
    ASSERT_TRUE(app::Scenario::parse("t.scn", "frames 1\nseed \"7\"\n", s, error)) << error;
    EXPECT_EQ(s.seed(1), 7u) << "a quoted seed is the same seed";
    ASSERT_TRUE(app::Scenario::parse("t.scn", "frames 1\n", s, error)) << error;
    EXPECT_EQ(s.seed(3), 3u);
}

// An expression that names nothing fails its line: for expect it counts as a failed expect, for
// print as a command that could not be carried out.
TEST(ScenarioConsole, BadExpressionsFailTheirLine) {
    struct Case {
        const char* line;
        const char* message;
        // The closing newline in a summary is part of the check: it proves that no count of failed
        // commands follows.
        const char* summary;
    };
    const Case cases[] = {
        {"expect nothing == 1", "t.scn:2: unknown expression \"nothing\"", "1 expects, 1 failures\n"},
        {"print nothing", "t.scn:2: unknown expression \"nothing\"",
         "0 expects, 0 failures, 1 commands failed"},
        {"expect position:/UI:w == 1", "t.scn:2: position axis is x, y or z", "1 expects, 1 failures\n"},
        {"expect position:x == 1", "t.scn:2: expected position:PATH:x|y|z", "1 expects, 1 failures\n"},
        {"expect field:/Session:coins == 1", "t.scn:2: expected field:PATH:COMPONENT:FIELD",
         "1 expects, 1 failures\n"},
        {"expect field:/Session:gamecontroller:nope == 1", "t.scn:2: gamecontroller has no field nope",
         "1 expects, 1 failures\n"},
        {"expect slider:/Nowhere == 1", "t.scn:2: no object at /Nowhere", "1 expects, 1 failures\n"},
        {"expect anim:/Session:Speed == 1", "t.scn:2: no running animator at /Session",
         "1 expects, 1 failures\n"},
    };
    // A new Runtime for each case keeps its log and world apart from the others, and the load line
    // in front makes the tested line number 2.
    for (const Case& c : cases) {
        app::Runtime rt(options());
        app::Scenario s;
        std::string error;
        ASSERT_TRUE(app::Scenario::parse("t.scn", std::string("load Level1\n") + c.line + "\n", s, error))
            << error;
        std::ostringstream out;
        const app::ScenarioResult r = s.run(rt, "0", out);
        EXPECT_EQ(r.exit_code, 1) << c.line;
        ASSERT_EQ(r.messages.size(), 1u) << out.str();
        EXPECT_EQ(r.messages[0], c.message);
        EXPECT_NE(out.str().find(std::string("t.scn: ") + c.summary), std::string::npos) << out.str();
    }
}

// Stands in for a window: counts the frames it steps and keeps the pictures it is asked for.
class RecordingPresenter final : public app::FramePresenter {
  public:
    // Forwards to the world, so that each counted frame is also a real step of the game.
    void step(engine::World& world, double dt) override {
        ++steps;
        world.step(dt);
    }
    // The path is noted before the outcome is decided, so a refused picture is in saved as well.
    // One fixed path fails, to let a test follow the error text into the scenario's message.
    bool save_screenshot(const std::string& path, std::string& error) override {
        saved.push_back(path);
        if (path == "full/disk.png") {
            error = "no space left";
            return false;
        }
        return true;
    }
    int steps = 0;
    std::vector<std::string> saved;
};

TEST(ScenarioConsole, ScreenshotsNeedAWindowAndAHeadlessRunGoesOnWithout) {
    const char* text = "load Level1\nframes 3\nscreenshot a.png\nframes 2\nscreenshot full/disk.png\n";
    app::Scenario s;
    std::string error;
    ASSERT_TRUE(app::Scenario::parse("t.scn", text, s, error)) << error;
    {
        // Without a presenter the screenshots are skipped and the exit code stays 0. The same
        // parsed scenario runs again below, so run must leave it reusable.
        app::Runtime rt(options());
        std::ostringstream out;
        EXPECT_EQ(s.run(rt, "0", out).exit_code, 0);
        EXPECT_NE(out.str().find("screenshot a.png: no window, skipped"), std::string::npos) << out.str();
    }
    app::Runtime rt(options());
    RecordingPresenter window;
    rt.set_presenter(&window);
    std::ostringstream out;
    const app::ScenarioResult r = s.run(rt, "0", out);
    // load steps 1 frame, then come 3 and 2 more, which makes 6; the screenshots add none.
    EXPECT_EQ(window.steps, 6) << "every frame of the scenario is drawn by the window";
    EXPECT_EQ(window.saved, (std::vector<std::string>{"a.png", "full/disk.png"}));
    EXPECT_EQ(r.exit_code, 1);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_NE(r.messages[0].find("t.scn:5: screenshot full/disk.png: no space left"), std::string::npos);
}

TEST(ScenarioConsole, CommandsOnMissingObjectsFailClearly) {
    app::Runtime rt(options());
    app::Scenario s;
    std::string error;
    ASSERT_TRUE(
        app::Scenario::parse("t.scn",
                             "load Level1\nclick /UI/Nope\ncall /Session gamecontroller Nope\n"
                             "set /Session gamecontroller coins \"many\"\nexpect text:/Session == x\n",
                             s, error));
    std::ostringstream out;
    app::ScenarioResult r = s.run(rt, "0", out);
    EXPECT_EQ(r.exit_code, 1);
    // Four messages for four bad lines, in script order: a failed command does not stop the run.
    ASSERT_EQ(r.messages.size(), 4u) << out.str();
    EXPECT_NE(r.messages[0].find("t.scn:2: no object at /UI/Nope"), std::string::npos);
    EXPECT_NE(r.messages[1].find("t.scn:3: gamecontroller has no operation Nope"), std::string::npos);
    EXPECT_NE(r.messages[2].find("coins: expected int, got string"), std::string::npos);
    EXPECT_NE(r.messages[3].find("t.scn:5: no text_label at /Session"), std::string::npos);
}

TEST(ScenarioConsole, PreferencesSurviveARestartOfTheGame) {
    const auto dir = std::filesystem::temp_directory_path() / ("hc-console-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left, since an old database could
    // satisfy the read of 4 by itself.
    std::filesystem::remove_all(dir);
    for (int run = 0; run < 2; ++run) {
        app::RuntimeOptions o = options();
        o.memory_prefs = false;
        o.data_dir = dir;
        // Declared inside the loop so that the first Runtime is destroyed before the second opens
        // the same directory. Nothing here asks for a save, so the value must be on disk by the
        // end of that destruction.
        app::Runtime rt(o);
        if (run == 0) {
            rt.prefs().set_int("LevelsCleared", 4);
        } else {
            EXPECT_EQ(rt.prefs().get_int("LevelsCleared"), 4);
        }
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "prefs.db"));
    EXPECT_TRUE(std::filesystem::exists(dir / "logs" / "last-run.log"));
    std::filesystem::remove_all(dir);
}

}  // namespace
