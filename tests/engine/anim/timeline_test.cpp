/*
 * Steps a TimelineState through parsed timelines and compares what it reports, as lines of text,
 * with the expected sequence. Player ties a timeline, its state and a recording sink together;
 * step advances the time and hands back the lines of that step. Nothing is reported until play is
 * called, and the tests then cover order within a step, the end of the timeline, pausing, stopping
 * and control from inside a signal. The closing tests check parsing: the kinds of signal arguments
 * and a table of malformed timelines.
 */
#include <gtest/gtest.h>

#include "anim_test_support.hpp"

namespace anim_test {
namespace {

using Lines = std::vector<std::string>;

// Writes what a timeline reports as lines: "on /Cam", "off /Cam", "restore /Cam", "signal 2.0",
// "cue /Speaker boom", "move /Cam 1.5".
class TimelineRecorder : public TimelineSink {
  public:
    // Keeps a reference, so the timeline must outlive the recorder.
    explicit TimelineRecorder(const Timeline& t) : t_(t) {}
    Lines lines;
    // Off by default, so the expected lines need not list camera moves; last_x is updated either
    // way.
    bool record_transforms = false;

    // The track number indexes the timeline's activations, not its full list of tracks.
    void set_active(int track, bool on) override {
        lines.push_back(std::string(on ? "on " : "off ") + t_.activations()[track].target);
    }
    void restore_active(int track) override { lines.push_back("restore " + t_.activations()[track].target); }
    void set_transform(int, const TransformTrack& track, const Vec3& p, const Quat&) override {
        if (record_transforms) lines.push_back("move " + track.target + " " + std::to_string(p.x));
        last_x = p.x;
    }
    // All bindings of a signal share one line, each as target:component.operation, for example
    // "signal /Cut:marker.Mark".
    void fire_signal(const Signal& s) override {
        std::string l = "signal";
        for (const auto& b : s.bindings) l += " " + b.target + ":" + b.component + "." + b.operation;
        lines.push_back(l);
        // Runs after the line is stored and while update is still in progress, which lets a test
        // pause the timeline from within a signal.
        if (on_signal) on_signal(s);
    }
    void play_cue(const AudioCue& c) override { lines.push_back("cue " + c.target + " " + c.clip); }
    // Hands over the lines so far and starts afresh. A moved-from vector has no promised content,
    // hence the explicit clear.
    Lines take() {
        auto out = std::move(lines);
        lines.clear();
        return out;
    }
    float last_x = 0.0f;
    std::function<void(const Signal&)> on_signal;

  private:
    const Timeline& t_;
};

// The signal at 3.5 is listed before the one at 1, so playback has to order them by time itself.
// The camera moves from x 0 to 8 over 4 seconds, which makes its x twice the time.
const char* cut_scene = R"({"format": "timeline", "duration": 4, "tracks": [
  {"type": "activation", "target": "/Cut/Cam", "intervals": [[0, 2]]},
  {"type": "activation", "target": "/Cut/Boss", "intervals": [[1, 3]]},
  {"type": "transform", "target": "/Cut/Cam", "position": [[0, 0, 0, 0], [4, 8, 0, 0]]},
  {"type": "signal", "signals": [
    {"time": 3.5, "bindings": [{"target": "/Session", "component": "RevertToGame", "operation": "EndMenu"}]},
    {"time": 1, "bindings": [{"target": "/Cut", "component": "marker", "operation": "Mark", "arg": 2}]}]},
  {"type": "audio", "target": "/Speaker", "cues": [{"time": 1, "clip": "sounds/boom"}]}
]})";

// The member order matters: tl is initialised first because state and rec are built from it, and
// rec refers to the object it owns.
struct Player {
    std::shared_ptr<const Timeline> tl;
    TimelineState state;
    TimelineRecorder rec;
    explicit Player(const char* json, WrapMode wrap = WrapMode::hold)
        : tl(Timeline::parse(json, "timelines/test.json")), state(tl, wrap), rec(*tl) {}
    // The recorder is emptied each time, so a test that ignores the result of one step does not
    // see its lines in the next.
    Lines step(float dt) {
        state.update(dt, rec);
        return rec.take();
    }
};

TEST(TimelinePlayback, ReportsWhatHappensInTimeOrder) {
    Player p(cut_scene);
    EXPECT_EQ(p.step(0.5f), Lines{});  // not playing yet
    p.state.play();
    // The first update while playing reports the starting state of both activations, including off
    // for the boss, whose interval begins at 1.
    EXPECT_EQ(p.step(0.5f), (Lines{"on /Cut/Cam", "off /Cut/Boss"}));
    // At 1.0 the boss switches on, then the signal and the cue at the same time, in track order.
    EXPECT_EQ(p.step(0.5f), (Lines{"on /Cut/Boss", "signal /Cut:marker.Mark", "cue /Speaker sounds/boom"}));
    // The step made before play did not count: the time is 1.0 here, not 1.5.
    EXPECT_NEAR(p.rec.last_x, 2.0f, 1e-5);
    // One long step crosses the camera's end, the boss's end and the last signal, in time order.
    EXPECT_EQ(p.step(2.6f), (Lines{"off /Cut/Cam", "off /Cut/Boss", "signal /Session:RevertToGame.EndMenu"}));
}

TEST(TimelinePlayback, HoldKeepsTheLastFrameAndPlaysNothingTwice) {
    Player p(cut_scene, WrapMode::hold);
    p.state.play();
    p.step(5.0f);
    EXPECT_TRUE(p.state.finished());
    EXPECT_TRUE(p.state.playing());
    // The step of 5 is cut to the duration of 4. Under hold a finished timeline still counts as
    // playing.
    EXPECT_FLOAT_EQ(p.state.time(), 4.0f);
    EXPECT_EQ(p.step(1.0f), Lines{});
    EXPECT_NEAR(p.rec.last_x, 8.0f, 1e-5);
}

TEST(TimelinePlayback, WrapNoneStopsAtTheEndAndUndoesActivations) {
    Player p(cut_scene, WrapMode::none);
    p.state.play();
    p.step(0.5f);
    // This step runs to 4.5, past the end. Its earlier lines are the ordinary events on the way;
    // the check looks at the last two.
    const Lines end = p.step(4.0f);
    // Guards the end() - 2 on the next line.
    ASSERT_GE(end.size(), 2u);
    EXPECT_EQ(Lines(end.end() - 2, end.end()), (Lines{"restore /Cut/Cam", "restore /Cut/Boss"}));
    EXPECT_FALSE(p.state.playing());
    EXPECT_FLOAT_EQ(p.state.time(), 0.0f);
    EXPECT_EQ(p.step(1.0f), Lines{});
}

TEST(TimelinePlayback, PauseHoldsTheTimeAndPlayResumes) {
    Player p(cut_scene);
    p.state.play();
    p.step(0.5f);
    p.state.pause();
    EXPECT_TRUE(p.state.paused());
    // Time passed while paused is dropped, not saved up for the resume.
    EXPECT_EQ(p.step(2.0f), Lines{});
    EXPECT_FLOAT_EQ(p.state.time(), 0.5f);
    p.state.play();
    // Resuming does not report the starting state again; the lines are just those due at 1.0.
    EXPECT_EQ(p.step(0.5f), (Lines{"on /Cut/Boss", "signal /Cut:marker.Mark", "cue /Speaker sounds/boom"}));
    EXPECT_FLOAT_EQ(p.state.time(), 1.0f);
}

TEST(TimelinePlayback, StopRewindsAndRestoresWhatItSwitched) {
    Player p(cut_scene);
    p.state.play();
    p.step(1.5f);
    p.state.stop(p.rec);
    // Both tracks get a restore, a separate call from switching off, so the sink can tell undoing
    // from an interval's end.
    EXPECT_EQ(p.rec.take(), (Lines{"restore /Cut/Cam", "restore /Cut/Boss"}));
    EXPECT_FALSE(p.state.playing());
    EXPECT_FLOAT_EQ(p.state.time(), 0.0f);
    p.state.stop(p.rec);  // stopping a stopped timeline changes nothing
    EXPECT_EQ(p.rec.take(), Lines{});

    // Played again, it starts over from time 0.
    p.state.play();
    // A single step from the start reports the boss off at 0 and then on at 1.0. An event exactly
    // at the end of a step belongs to that step.
    EXPECT_EQ(p.step(1.0f), (Lines{"on /Cut/Cam", "off /Cut/Boss", "on /Cut/Boss", "signal /Cut:marker.Mark",
                                   "cue /Speaker sounds/boom"}));
}

// Activations are first reported by an update, so without one stop has nothing to undo.
TEST(TimelinePlayback, StopBeforeTheFirstUpdateHasNothingToRestore) {
    Player p(cut_scene);
    p.state.play();
    p.state.stop(p.rec);
    EXPECT_EQ(p.rec.take(), Lines{});
}

TEST(TimelinePlayback, ASignalThatPausesTheTimelineHoldsItThere) {
    Player p(cut_scene);
    // Calls back into the state that is running the update, which must therefore cope with being
    // paused halfway.
    p.rec.on_signal = [&](const Signal& s) {
        if (s.bindings[0].operation == "Mark") p.state.pause();
    };
    p.state.play();
    // The pause takes effect at the signal's own time: the rest of the 3 second step is lost, and
    // the cue due at the same 1.0 is not reported yet.
    EXPECT_EQ(p.step(3.0f),
              (Lines{"on /Cut/Cam", "off /Cut/Boss", "on /Cut/Boss", "signal /Cut:marker.Mark"}));
    EXPECT_TRUE(p.state.paused());
    EXPECT_FLOAT_EQ(p.state.time(), 1.0f);
    p.state.play();
    // The cue left over comes out first after the resume, and the signal does not fire again. The
    // time goes on from 1.0 to 1.1.
    EXPECT_EQ(p.step(0.1f), (Lines{"cue /Speaker sounds/boom"}));
    EXPECT_NEAR(p.state.time(), 1.1f, 1e-6);
}

TEST(TimelinePlayback, SignalsAtTimeZeroFireOnTheFirstUpdate) {
    Player p(R"({"format": "timeline", "duration": 1, "tracks": [
      {"type": "signal", "signals": [{"time": 0, "bindings": [{"target": "/A", "component": "c", "operation": "Go"}]}]}]})");
    p.state.play();
    // Time 0 counts as crossed by the first update, although nothing lies before it. The second
    // step shows that it happens once.
    EXPECT_EQ(p.step(0.1f), (Lines{"signal /A:c.Go"}));
    EXPECT_EQ(p.step(0.1f), Lines{});
}

TEST(TimelinePlayback, TouchingIntervalsStayOn) {
    Player p(R"({"format": "timeline", "duration": 3, "tracks": [
      {"type": "activation", "target": "/A", "intervals": [[0.5, 1], [1, 2]]}]})");
    p.state.play();
    EXPECT_EQ(p.step(0.75f), (Lines{"off /A", "on /A"}));
    // This step goes from 0.75 to 1.75 over the seam at 1. Were it reported, the target would
    // flicker off and on.
    EXPECT_EQ(p.step(1.0f), Lines{});
    EXPECT_EQ(p.step(0.5f), (Lines{"off /A"}));
}

TEST(TimelineSignals, ArgumentsKeepTheirKind) {
    const auto tl = Timeline::parse(R"({"format": "timeline", "duration": 1, "tracks": [
      {"type": "signal", "signals": [{"time": 0.5, "bindings": [
        {"target": "/A", "component": "c", "operation": "o"},
        {"target": "/A", "component": "c", "operation": "o", "arg": 3},
        {"target": "/A", "component": "c", "operation": "o", "arg": 0.5},
        {"target": "/A", "component": "c", "operation": "o", "arg": "text"},
        {"target": "/A", "component": "c", "operation": "o", "arg": true},
        {"target": "/A", "component": "c", "operation": "o", "arg": {"ref": "/B/C"}}]}]}]})",
                                    "t.json");
    // A reference into the timeline, which tl keeps alive to the end of the test.
    const auto& b = tl->signals()[0].bindings;
    ASSERT_EQ(b.size(), 6u);
    EXPECT_EQ(b[0].arg.kind, SignalArg::Kind::none);
    // A JSON 3 stays an int and 0.5 becomes a float, so the way a number is written decides its
    // kind.
    EXPECT_EQ(b[1].arg.kind, SignalArg::Kind::int_);
    EXPECT_EQ(b[1].arg.int_value, 3);
    EXPECT_EQ(b[2].arg.kind, SignalArg::Kind::float_);
    EXPECT_FLOAT_EQ(b[2].arg.float_value, 0.5f);
    EXPECT_EQ(b[3].arg.kind, SignalArg::Kind::string);
    EXPECT_EQ(b[3].arg.string_value, "text");
    EXPECT_EQ(b[4].arg.kind, SignalArg::Kind::bool_);
    EXPECT_TRUE(b[4].arg.bool_value);
    // The path of a ref is kept in string_value, so kind is what tells an object from plain text.
    EXPECT_EQ(b[5].arg.kind, SignalArg::Kind::object);
    EXPECT_EQ(b[5].arg.string_value, "/B/C");
}

// A table row like those of the controller and clip errors: path is a JSON pointer, and reason
// need just be a part of the message.
struct BadTimeline {
    const char* name;
    const char* json;
    const char* path;
    const char* reason;
};

class TimelineErrors : public ::testing::TestWithParam<BadTimeline> {};

// The message parts are checked one by one; a row accepted by the parser fails at the line after
// the call.
TEST_P(TimelineErrors, NameThePathAndReason) {
    try {
        Timeline::parse(GetParam().json, "timelines/bad.json");
        FAIL() << "accepted " << GetParam().name;
    } catch (const FormatError& e) {
        EXPECT_EQ(e.file(), "timelines/bad.json");
        EXPECT_EQ(e.json_path(), GetParam().path) << e.what();
        EXPECT_NE(e.reason().find(GetParam().reason), std::string::npos) << e.what();
    }
}

// Limits are checked at their edges: an interval [1, 1] is empty and refused, while [0, 2] with
// [1, 3] overlaps and is charged to the second one. The cue with a stray key also has no clip, and
// the expected path is that of the stray key, /volume.
INSTANTIATE_TEST_SUITE_P(
    Table, TimelineErrors,
    ::testing::Values(
        BadTimeline{"no duration", R"({"format": "timeline", "tracks": []})", "/duration", "missing"},
        BadTimeline{"zero duration", R"({"format": "timeline", "duration": 0, "tracks": []})", "/duration",
                    "greater than 0"},
        BadTimeline{"unknown track",
                    R"({"format": "timeline", "duration": 1, "tracks": [{"type": "video"}]})",
                    "/tracks/0/type", "unknown track type"},
        BadTimeline{
            "relative target",
            R"({"format": "timeline", "duration": 1, "tracks": [{"type": "activation", "target": "Cam", "intervals": []}]})",
            "/tracks/0/target", "starts with /"},
        BadTimeline{
            "overlapping intervals",
            R"({"format": "timeline", "duration": 3, "tracks": [{"type": "activation", "target": "/C", "intervals": [[0, 2], [1, 3]]}]})",
            "/tracks/0/intervals/1", "without overlap"},
        BadTimeline{
            "empty interval",
            R"({"format": "timeline", "duration": 3, "tracks": [{"type": "activation", "target": "/C", "intervals": [[1, 1]]}]})",
            "/tracks/0/intervals/0", "on < off"},
        BadTimeline{
            "signal past the end",
            R"({"format": "timeline", "duration": 1, "tracks": [{"type": "signal", "signals": [{"time": 2, "bindings": []}]}]})",
            "/tracks/0/signals/0/time", "outside"},
        BadTimeline{
            "binding without operation",
            R"({"format": "timeline", "duration": 1, "tracks": [{"type": "signal", "signals": [{"time": 0, "bindings": [{"target": "/A", "component": "c"}]}]}]})",
            "/tracks/0/signals/0/bindings/0/operation", "missing"},
        BadTimeline{
            "argument of an odd kind",
            R"({"format": "timeline", "duration": 1, "tracks": [{"type": "signal", "signals": [{"time": 0, "bindings": [{"target": "/A", "component": "c", "operation": "o", "arg": [1]}]}]}]})",
            "/tracks/0/signals/0/bindings/0/arg", "expected int, float, string, bool"},
        BadTimeline{
            "transform key past the end",
            R"({"format": "timeline", "duration": 1, "tracks": [{"type": "transform", "target": "/A", "position": [[2, 0, 0, 0]]}]})",
            "/tracks/0/position/0/0", "outside"},
        BadTimeline{
            "cue with a stray key",
            R"({"format": "timeline", "duration": 1, "tracks": [{"type": "audio", "target": "/S", "cues": [{"time": 0, "volume": 1}]}]})",
            "/tracks/0/cues/0/volume", "unknown key"}),
    [](const auto& info) {
        // Turns "no duration" into no_duration, since gtest refuses spaces in test names; the
        // results must stay distinct.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

}  // namespace
}  // namespace anim_test
