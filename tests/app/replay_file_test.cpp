/*
 * Checks the text form of a recorded session in both directions: text built with the app's own
 * header, frame, action and tail functions must parse back to the same values, and faulty texts
 * must be refused with a message naming the line. A replay text is a header, then frame lines each
 * followed by that frame's actions, then a tail with the downloads, the content hashes and the end
 * line. Everything happens on strings in memory, so no runtime, window or file is needed.
 */
#include "app/replay/replay_file.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using app::ReplayFile;
using engine::FeedAction;

const std::string header =
    "herocity-replay 1\nseed 7\nsource window\nquality 1\ncheats 0\nscene 0 1\n"
    "screen 0x1.4p+10 0x1.68p+9\n";

// The text is built in file order: header, frames with their actions, tail. The frames go straight
// into the text and f.frames stays empty, so only the parsed copy holds them. A new field of the
// format needs a value here that differs from its default, or losing it would go unnoticed.
TEST(ReplayFile, WrittenFileReadsBackExactly) {
    ReplayFile f;
    f.seed = 12345678901234ull;
    f.window = true;
    f.quality = 2;
    f.cheats = true;
    f.first_scene = "Level 3";
    f.as_player = false;
    f.screen = {1024.0f, 600.0f};
    f.prefs.push_back({app::ReplayPref::Kind::int_value, "cash", -5, 0, ""});
    f.prefs.push_back({app::ReplayPref::Kind::float_value, "volume", 0, 0.1f, ""});
    // Spaces separate values and a newline ends a record, so both have to be escaped, and so does
    // the percent sign that starts an escape.
    f.prefs.push_back({app::ReplayPref::Kind::string_value, "name with space%", 0, 0, "a b\nc"});
    f.prefs.push_back({app::ReplayPref::Kind::string_value, "empty", 0, 0, ""});

    std::string text = app::format_replay_header(f);
    // Neither step is a short decimal, and the second has more digits than a float can hold. Both
    // must come back bit for bit, because a rounded time step would make a replayed frame differ
    // from the recorded one.
    const double dt = 1.0 / 60.0, odd_dt = 0.0123456789012345;
    app::append_frame_line(text, dt);
    FeedAction key;
    key.kind = FeedAction::Kind::device;
    key.event.type = engine::EventType::mouse_move;
    key.event.x = 0.1f;
    key.event.y = 719.99f;
    key.event.dx = -3.25f;
    // Minus 2 to the power 40 does not fit in 32 bits, so an id narrowed on the way out or in
    // would show.
    key.event.finger = -(1ll << 40);
    key.event.gamepad_axis = engine::GamepadAxis::right_y;
    key.event.value = -0.333f;
    app::append_action_line(text, key);
    FeedAction tap;
    tap.kind = FeedAction::Kind::pointer_down;
    tap.pointer = 77;
    tap.at = {640.5f, 360.25f};
    app::append_action_line(text, tap);
    // A frame line closes the frame before it: the two actions above belong to frame 0 and the
    // three below to frame 1.
    app::append_frame_line(text, odd_dt);
    FeedAction stick;
    stick.kind = FeedAction::Kind::stick;
    stick.set_name("move");
    stick.at = {0.70710678f, -0.70710678f};
    app::append_action_line(text, stick);
    FeedAction push;
    push.kind = FeedAction::Kind::button;
    push.set_name("punch");
    push.down = true;
    app::append_action_line(text, push);
    FeedAction end;
    end.kind = FeedAction::Kind::end_events;
    app::append_action_line(text, end);

    // The length is given because the bytes start with a NUL, at which a plain C string would end.
    // The seven bytes are 00, 01, ff, a space and "tar", which are not valid text and so test the
    // bundle encoding.
    engine::DownloadTape::Request r{"http://127.0.0.1:8/a b.bundle", 3, {}, std::string("\0\x01\xff tar", 7)};
    r.states.push_back({4, 100, 2000, false, false, false, ""});
    // A download whose expected size is unknown has no value there, which must not come back as 0.
    r.states.push_back({9, 2000, std::nullopt, true, true, false, "download of x failed: HTTP 500"});
    f.downloads.requests.push_back(r);
    f.downloads.reachability.push_back({1, true});
    f.downloads.reachability.push_back({30, false});
    f.content_files.push_back({"scenes/MainMenu.json", "0123456789abcdef"});
    f.content_files.push_back({"sounds/none.wav", "-"});
    f.content_version = "fedcba9876543210";
    f.complete = true;
    // Matches the two frame lines written above; it is set by hand because f itself holds no
    // frames.
    f.end_frames = 2;
    f.digest = "00000000000000ff";
    text += app::format_replay_tail(f);

    ReplayFile back;
    std::string error;
    // Parsing goes into a fresh object, so a value the text lost shows up as a default in the
    // checks below.
    ASSERT_TRUE(app::parse_replay(text, back, error)) << error << "\n" << text;
    EXPECT_EQ(back.seed, f.seed);
    EXPECT_TRUE(back.window);
    EXPECT_EQ(back.quality, 2);
    EXPECT_TRUE(back.cheats);
    EXPECT_EQ(back.first_scene, "Level 3");
    EXPECT_FALSE(back.as_player);
    EXPECT_EQ(back.screen, f.screen);
    ASSERT_EQ(back.prefs.size(), 4u);
    EXPECT_EQ(back.prefs[0].i, -5);
    // Floats are compared for exact equality throughout, not within a tolerance: the written form
    // has to keep every bit.
    EXPECT_EQ(back.prefs[1].f, 0.1f);
    EXPECT_EQ(back.prefs[2].key, "name with space%");
    EXPECT_EQ(back.prefs[2].s, "a b\nc");
    EXPECT_EQ(back.prefs[3].s, "");
    ASSERT_EQ(back.frames.size(), 2u);
    EXPECT_EQ(back.frames[0].dt, dt);
    EXPECT_EQ(back.frames[1].dt, odd_dt);
    ASSERT_EQ(back.frames[0].actions.size(), 2u);
    const engine::InputEvent& e = back.frames[0].actions[0].event;
    EXPECT_EQ(e.type, engine::EventType::mouse_move);
    EXPECT_EQ(e.x, 0.1f);
    EXPECT_EQ(e.y, 719.99f);
    EXPECT_EQ(e.dx, -3.25f);
    EXPECT_EQ(e.finger, -(1ll << 40));
    EXPECT_EQ(e.gamepad_axis, engine::GamepadAxis::right_y);
    EXPECT_EQ(e.value, -0.333f);
    EXPECT_EQ(back.frames[0].actions[1].kind, FeedAction::Kind::pointer_down);
    EXPECT_EQ(back.frames[0].actions[1].pointer, 77);
    EXPECT_EQ(back.frames[0].actions[1].at, tap.at);
    ASSERT_EQ(back.frames[1].actions.size(), 3u);
    EXPECT_EQ(back.frames[1].actions[0].name_view(), "move");
    EXPECT_EQ(back.frames[1].actions[0].at, stick.at);
    EXPECT_EQ(back.frames[1].actions[1].name_view(), "punch");
    EXPECT_TRUE(back.frames[1].actions[1].down);
    EXPECT_EQ(back.frames[1].actions[2].kind, FeedAction::Kind::end_events);
    ASSERT_EQ(back.downloads.requests.size(), 1u);
    const auto& br = back.downloads.requests[0];
    EXPECT_EQ(br.url, r.url);
    EXPECT_EQ(br.version, 3u);
    EXPECT_EQ(br.bundle, r.bundle);
    ASSERT_EQ(br.states.size(), 2u);
    EXPECT_EQ(br.states[0].expected, 2000u);
    EXPECT_EQ(br.states[1].expected, std::nullopt);
    EXPECT_TRUE(br.states[1].failed);
    EXPECT_EQ(br.states[1].error, r.states[1].error);
    ASSERT_EQ(back.downloads.reachability.size(), 2u);
    EXPECT_FALSE(back.downloads.reachability[1].reachable);
    ASSERT_EQ(back.content_files.size(), 2u);
    EXPECT_EQ(back.content_files[1].hash, "-");
    EXPECT_EQ(back.content_version, f.content_version);
    EXPECT_TRUE(back.complete);
    EXPECT_EQ(back.end_frames, 2u);
    EXPECT_EQ(back.digest, f.digest);
}

// Bundles are stored as base64, which takes three bytes at a time and pads a shorter last group.
// The lengths here are 2n, so 0, 2, 4, 6, 8, 10 and 12 bytes, leaving remainders of 0, 2, 1, 0, 2,
// 1 and 0: each kind of ending occurs, the empty bundle included.
TEST(ReplayFile, BundleBytesOfEveryLengthSurviveTheRoundTrip) {
    for (std::size_t n = 0; n < 7; ++n) {
        ReplayFile f;
        f.downloads.requests.push_back({"http://x/b", 1, {}, std::string(n, '\xfe') + std::string(n, 'a')});
        const std::string text = app::format_replay_header(f) + app::format_replay_tail(f);
        ReplayFile back;
        std::string error;
        ASSERT_TRUE(app::parse_replay(text, back, error)) << error;
        EXPECT_EQ(back.downloads.requests[0].bundle, f.downloads.requests[0].bundle) << n;
    }
}

TEST(ReplayFile, EveryFaultIsRefusedNamingItsLine) {
    struct Case {
        const char* name;
        // Number limits are tried from outside: 2147483648 is one more than the largest 32-bit
        // int, 4294967296 is 2 to the power 32, and 1e39 is beyond the largest float, about
        // 3.4e38, although a double can hold it.
        std::string text;
        std::string error;  // expected in the message
    } cases[] = {
        {"Empty", "", "line 0: not a replay file (it is empty)"},
        {"NotAReplay", "hello\n", "line 1: not a replay file"},
        {"LaterFormat", "herocity-replay 2\n", "line 1: replay format 2 is not the one"},
        {"UnknownRecord", header + "jump 1\n", "line 8: unknown record \"jump\""},
        {"ActionBeforeFrame", header + "b jump 1\n", "line 8: an input action before the first frame"},
        {"HeaderAfterFrame", header + "f 0x1p-6\nseed 3\n", "line 9: \"seed\" after the first frame"},
        {"ZeroTimeStep", header + "f 0\n", "line 8: a frame's time step"},
        {"NegativeTimeStep", header + "f -0.5\n", "line 8: a frame's time step"},
        {"InfiniteTimeStep", header + "f inf\n", "line 8: a frame's time step"},
        {"NanTimeStep", header + "f nan\n", "line 8: a frame's time step"},
        {"HugeTimeStep", header + "f 1e400\n", "line 8: a frame's time step"},
        {"TimeStepTrailingText", header + "f 0.016x\n", "line 8: a frame's time step"},
        {"EventTypeOutOfRange", header + "f 0.01\nd 99 0 0 0 0 0 0 0 0 0 0 0 0 .\n",
         "line 9: malformed input"},
        {"KeyOutOfRange", header + "f 0.01\nd 1 99999 0 0 0 0 0 0 0 0 0 0 0 .\n", "line 9: malformed input"},
        {"MouseButtonOutOfRange", header + "f 0.01\nd 4 0 0 9 0 0 0 0 0 0 0 0 0 .\n",
         "line 9: malformed input"},
        {"EventMissingValues", header + "f 0.01\nd 1 2 0\n", "line 9: malformed input"},
        {"EventNanPosition", header + "f 0.01\nd 3 0 0 0 nan 0 0 0 0 0 0 0 0 .\n", "line 9: malformed input"},
        {"FloatPastFloatRange", header + "f 0.01\npd 1 1e39 0\n", "line 9: malformed input"},
        {"WindowOfNoSize", header + "f 0.01\nd 15 0 0 0 0 0 0 0 0 0 0 0 0 .\n", "line 9: malformed input"},
        {"ButtonNotZeroOrOne", header + "f 0.01\nb jump 2\n", "line 9: malformed input"},
        {"NameTooLong", header + "f 0.01\nb " + std::string(40, 'n') + " 1\n", "line 9: malformed input"},
        {"BadPercentEscape", header + "f 0.01\nb ju%zzmp 1\n", "line 9: malformed input"},
        {"CutPercentEscape", header + "f 0.01\nb jump% 1\n", "line 9: malformed input"},
        // An action's name is held up to its first NUL byte: a name with one inside cannot be kept.
        {"NameWithEscapedNul", header + "f 0.01\nb j%00ump 1\n", "line 9: malformed input"},
        {"StickNameWithRawNul", header + "f 0.01\n" + std::string("s \0\0move 0 0\n", 13),
         "line 9: malformed input"},
        {"PointerIdPastInt", header + "f 0.01\npd 99999999999 1 1\n", "line 9: malformed input"},
        {"PrefIntPastInt", header + "pref-int cash 2147483648\n", "line 8: malformed \"pref-int\""},
        {"QualityOutOfRange", header + "quality 7\n", "line 8: malformed \"quality\""},
        {"ScreenOfNoSize", header + "screen 0 720\n", "line 8: malformed \"screen\""},
        {"StateOfNoDownload", header + "dls 0 1 0 - 0 0 0 -\n", "line 8: \"dls\" names no download"},
        {"BundleOfNoDownload", header + "dl http://x 1\ndlb 1 QUJD\n", "line 9: \"dlb\" names no download"},
        {"BadBase64", header + "dl http://x 1\ndlb 0 QUJ\n", "line 9: malformed bundle bytes"},
        {"Base64PaddingInside", header + "dl http://x 1\ndlb 0 QU=DQUJD\n", "line 9: malformed bundle bytes"},
        {"VersionPast32Bits", header + "dl http://x 4294967296\n", "line 8: malformed values"},
        {"ShortDigest", header + "end 0 abc\n", "line 8: malformed values"},
        {"AfterTheEnd", header + "end 0 0123456789abcdef\nf 0.01\n",
         "line 9: nothing may follow the end line"},
        {"HugeFrameCount", header + "end 99999999999999999999999 0123456789abcdef\n",
         "line 8: malformed values"},
    };
    // The checks do not stop the loop, so one run reports every failing case by its name.
    for (const Case& c : cases) {
        ReplayFile f;
        std::string error;
        EXPECT_FALSE(app::parse_replay(c.text, f, error)) << c.name;
        // Only a part of the message is compared, so its remaining words may change without
        // touching the table.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}

// A replay may be edited by hand: carriage returns, comment lines, empty lines and extra spaces
// around values are skipped. Header records other than the first line may also be left out, as
// only the seed is given here.
TEST(ReplayFile, CommentsBlankLinesAndWindowsLineEndsAreAccepted) {
    ReplayFile f;
    std::string error;
    ASSERT_TRUE(
        app::parse_replay("herocity-replay 1\r\n# a note\n\n  seed   9  \r\nf 0x1p-6\r\ne\r\n", f, error))
        << error;
    EXPECT_EQ(f.seed, 9u);
    ASSERT_EQ(f.frames.size(), 1u);
    // The lone "e" line is an action without values, and its carriage return must not become part
    // of the record's name.
    EXPECT_EQ(f.frames[0].actions.size(), 1u);
    // Without an end line the text still parses, but it is marked as incomplete, so a recording
    // that was cut short can be told from a finished one.
    EXPECT_FALSE(f.complete);
}

// The expected values are those of 64-bit FNV-1a, written as 16 lowercase hexadecimal digits.
// Hashes are kept in replay files as text, so a change of algorithm or of digit form would no
// longer match files already recorded.
TEST(ReplayFile, HashIsFnv1aOfTheBytes) {
    EXPECT_EQ(app::hash_text(""), "cbf29ce484222325");
    EXPECT_EQ(app::hash_text("a"), "af63dc4c8601ec8c");
    // The same bytes in another order must differ, which a plain sum of the bytes would not give.
    EXPECT_NE(app::hash_text("ab"), app::hash_text("ba"));
}

}  // namespace
