/*
 * Feeds malformed controller and clip JSON to the parsers and checks that each row is refused with
 * a FormatError naming the file, the JSON path inside it and the reason. Two tables of BadFile
 * rows drive two parameterised suites: controllers load through an AnimLibrary over in-memory
 * files, while clips go straight to Clip::parse. The plain tests after them cover which file an
 * error is charged to, the sharing of parsed objects, and the folder limit of directory_reader.
 * The strings built by wrap_state sit at namespace scope because the table rows hold bare pointers
 * into them.
 */
#include <gtest/gtest.h>

#include "anim_test_support.hpp"

namespace anim_test {
namespace {

// One row of an error table. The fields are unowned pointers, so whatever they point at has to
// live until the tests have run; literals and the namespace-scope strings below do.
struct BadFile {
    // Doubles as the test name once the characters gtest refuses are replaced, so it has to stay
    // unique within its table.
    const char* name;
    const char* json;
    // JSON pointer to the offending value, counted from 0. Empty means the document as a whole.
    const char* path;
    const char* reason;  // a part of the reason
};

// Puts the given fields into state 0 of layer 0, so the expected paths of its users start with
// /layers/0/states/0. It supplies a float f, a trigger t, an int i and a second state Other as a
// valid target, which leaves the passed fields as the one source of error. The fields go in after
// a comma and before a brace, so pass them without a leading or trailing comma.
std::string wrap_state(const std::string& state_fields) {
    return R"({"format": "animator_controller", "parameters": [{"name": "f", "type": "float"},
      {"name": "t", "type": "trigger"}, {"name": "i", "type": "int"}],
      "layers": [{"name": "Base", "states": [{"name": "S", )" +
           state_fields + R"(}, {"name": "Other", "clip": "clips/ok"}]}]})";
}

class ControllerErrors : public ::testing::TestWithParam<BadFile> {};

// The exception must be a FormatError: another type passes the catch by and gtest reports the test
// as failed.
TEST_P(ControllerErrors, NameTheFileThePathAndTheReason) {
    const BadFile c = GetParam();
    Files files;
    // A good clip for the rows that refer to clips/ok, so that they fail on their own fault and
    // not on a missing clip.
    files.files["anim/clips/ok.json"] = timing_clip(1.0f, true);
    files.files["anim/bad.json"] = c.json;
    AnimLibrary lib(files.reader());
    try {
        // The name is given without an extension; the error is expected to carry it with .json
        // added.
        lib.controller("anim/bad");
        FAIL() << "accepted " << c.name;
    } catch (const FormatError& e) {
        EXPECT_EQ(e.file(), "anim/bad.json");
        EXPECT_EQ(e.json_path(), c.path) << e.what();
        EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.what();
        // The full message is file, path and reason joined by colons, with / standing in for an
        // empty path. The "not json" row therefore reads "anim/bad.json: /: " followed by the
        // reason.
        EXPECT_EQ(std::string(e.what()),
                  "anim/bad.json: " + std::string(*c.path ? c.path : "/") + ": " + e.reason());
    }
}

// The exit time gives the transition a valid cause, so the unknown target is what is left to
// report.
const std::string transition_to_nowhere =
    wrap_state(R"("clip": "clips/ok", "transitions": [{"to": "Nowhere", "exit_time": 1}])");
// The parameter g is not among the f, t and i that wrap_state declares.
const std::string unknown_parameter = wrap_state(
    R"("clip": "clips/ok", "transitions": [{"to": "Other", "conditions": [{"parameter": "g", "mode": "if"}]}])");
// The threshold is present and numeric, so the refusal has to come from using equals on a float.
const std::string float_equals = wrap_state(
    R"("clip": "clips/ok", "transitions": [{"to": "Other", "conditions": [{"parameter": "f", "mode": "equals", "threshold": 1}]}])");
// The mode suits a trigger; the extra threshold is the fault, and the expected path points at it.
const std::string trigger_threshold = wrap_state(
    R"("clip": "clips/ok", "transitions": [{"to": "Other", "conditions": [{"parameter": "t", "mode": "if", "threshold": 1}]}])");
// The mode is fine for an int, but 1.5 is not a whole number.
const std::string int_fraction = wrap_state(
    R"("clip": "clips/ok", "transitions": [{"to": "Other", "conditions": [{"parameter": "i", "mode": "equals", "threshold": 1.5}]}])");
// The expected path names the absent key itself, as with the other missing keys in these tables.
const std::string missing_threshold = wrap_state(
    R"("clip": "clips/ok", "transitions": [{"to": "Other", "conditions": [{"parameter": "f", "mode": "less"}]}])");
// With neither conditions nor an exit time nothing could start this transition. No single key is
// at fault, so the path stops at the transition.
const std::string bare_transition = wrap_state(R"("clip": "clips/ok", "transitions": [{"to": "Other"}])");
const std::string unknown_clip = wrap_state(R"("clip": "clips/nope")");
// Each half is valid alone. Having both is the fault, so the path stops at the state.
const std::string clip_and_blend = wrap_state(
    R"("clip": "clips/ok", "blend": {"parameter": "f", "motions": [{"clip": "clips/ok", "threshold": 0}]})");
// The same blend as above but driven by the int i, where a float is required.
const std::string blend_on_int =
    wrap_state(R"("blend": {"parameter": "i", "motions": [{"clip": "clips/ok", "threshold": 0}]})");
// Two equal thresholds: rising means strictly rising, and the second motion gets the blame.
const std::string falling_thresholds = wrap_state(
    R"("blend": {"parameter": "f", "motions": [{"clip": "clips/ok", "threshold": 1}, {"clip": "clips/ok", "threshold": 1}]})");
// The key lacks its final s. Were unknown keys ignored, the file would load and silently lose its
// transitions.
const std::string misspelt_key = wrap_state(R"("clip": "clips/ok", "transition": [])");

// Several rows hold a second fault and so fix the order of the checks. The unknown top key and the
// bad parameter rows also have an empty layers array, which is an error by itself, yet the
// expected path is /extra or somewhere under /parameters. Moving the layer check forward would
// break them.
INSTANTIATE_TEST_SUITE_P(
    Table, ControllerErrors,
    ::testing::Values(
        BadFile{"not json", "{\"format\": ", "", "not valid JSON"},
        BadFile{"other format", R"({"format": "timeline"})", "/format", "expected \"animator_controller\""},
        BadFile{"no layers", R"({"format": "animator_controller"})", "/layers", "missing \"layers\""},
        BadFile{"unknown top key", R"({"format": "animator_controller", "layers": [], "extra": 1})", "/extra",
                "unknown key"},
        BadFile{"empty layers", R"({"format": "animator_controller", "layers": []})", "/layers",
                "at least one layer"},
        BadFile{
            "bad parameter type",
            R"({"format": "animator_controller", "parameters": [{"name": "x", "type": "vector"}], "layers": []})",
            "/parameters/0/type", "unknown parameter type"},
        BadFile{
            "twice the same parameter",
            R"({"format": "animator_controller", "parameters": [{"name": "x", "type": "bool"}, {"name": "x", "type": "int"}], "layers": []})",
            "/parameters/1/name", "second parameter"},
        BadFile{
            "default of the wrong kind",
            R"({"format": "animator_controller", "parameters": [{"name": "x", "type": "int", "default": true}], "layers": []})",
            "/parameters/0/default", "expected int, got bool"},
        BadFile{
            "twice the same state",
            R"({"format": "animator_controller", "layers": [{"name": "B", "states": [{"name": "S", "clip": "clips/ok"}, {"name": "S", "clip": "clips/ok"}]}]})",
            "/layers/0/states/1/name", "second state"},
        BadFile{
            "unknown default state",
            R"({"format": "animator_controller", "layers": [{"name": "B", "default_state": "X", "states": [{"name": "S", "clip": "clips/ok"}]}]})",
            "/layers/0/default_state", "no state named \"X\""},
        BadFile{
            "weight above one",
            R"({"format": "animator_controller", "layers": [{"name": "B", "weight": 2, "states": [{"name": "S", "clip": "clips/ok"}]}]})",
            "/layers/0/weight", "within 0..1"},
        BadFile{
            "any-state exit time",
            R"({"format": "animator_controller", "layers": [{"name": "B", "any_state": [{"to": "S", "exit_time": 1}], "states": [{"name": "S", "clip": "clips/ok"}]}]})",
            "/layers/0/any_state/0/exit_time", "no exit time"},
        BadFile{"transition to nowhere", transition_to_nowhere.c_str(), "/layers/0/states/0/transitions/0/to",
                "no state named \"Nowhere\""},
        BadFile{"unknown parameter", unknown_parameter.c_str(),
                "/layers/0/states/0/transitions/0/conditions/0/parameter", "no parameter named \"g\""},
        BadFile{"float equals", float_equals.c_str(), "/layers/0/states/0/transitions/0/conditions/0/mode",
                "does not apply to a float"},
        BadFile{"trigger threshold", trigger_threshold.c_str(),
                "/layers/0/states/0/transitions/0/conditions/0/threshold", "takes no threshold"},
        BadFile{"int with a fraction", int_fraction.c_str(),
                "/layers/0/states/0/transitions/0/conditions/0/threshold", "expected int"},
        BadFile{"missing threshold", missing_threshold.c_str(),
                "/layers/0/states/0/transitions/0/conditions/0/threshold", "missing \"threshold\""},
        BadFile{"transition without a cause", bare_transition.c_str(), "/layers/0/states/0/transitions/0",
                "conditions or an exit time"},
        BadFile{"unknown clip", unknown_clip.c_str(), "/layers/0/states/0/clip", "no clip \"clips/nope\""},
        BadFile{"clip and blend", clip_and_blend.c_str(), "/layers/0/states/0",
                "either \"clip\" or \"blend\""},
        BadFile{"blend on an int", blend_on_int.c_str(), "/layers/0/states/0/blend/parameter",
                "must be a float"},
        BadFile{"thresholds not rising", falling_thresholds.c_str(),
                "/layers/0/states/0/blend/motions/1/threshold", "must rise"},
        BadFile{"misspelt key", misspelt_key.c_str(), "/layers/0/states/0/transition", "unknown key"}),
    [](const auto& info) {
        // gtest accepts letters, digits and underscores in these names and wants them unique.
        // "any-state exit time" becomes any_state_exit_time, so two rows differing just in
        // punctuation would collide.
        std::string n = info.param.name;
        // The cast in the loop matters because isalnum is undefined for a negative char.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// Takes the same kind of row, but parses the text directly, with no library or file map involved.
class ClipErrors : public ::testing::TestWithParam<BadFile> {};

TEST_P(ClipErrors, NameTheClipFileAndPath) {
    const BadFile c = GetParam();
    try {
        // The second argument is what the error must give back as its file; nothing is read from
        // disk under that name.
        Clip::parse(c.json, "anim/clips/bad.json", "clips/bad");
        FAIL() << "accepted " << c.name;
    } catch (const FormatError& e) {
        EXPECT_EQ(e.file(), "anim/clips/bad.json");
        EXPECT_EQ(e.json_path(), c.path) << e.what();
        EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.what();
    }
}

// A key is an array starting with its time, so /position/1/0 is the time of the second key and
// /position/0/2 its y component. A rotation key is a time plus three Euler angles, which makes [0,
// 1, 2] one number short. Key times must rise strictly: 0.5 followed by 0.5 is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, ClipErrors,
    ::testing::Values(
        BadFile{"zero length", R"({"format": "animation_clip", "length": 0})", "/length", "greater than 0"},
        BadFile{
            "keys not rising",
            R"({"format": "animation_clip", "length": 1, "tracks": [{"bone": "A", "position": [[0.5, 0, 0, 0], [0.5, 1, 0, 0]]}]})",
            "/tracks/0/position/1/0", "must rise"},
        BadFile{
            "key past the end",
            R"({"format": "animation_clip", "length": 1, "tracks": [{"bone": "A", "position": [[2, 0, 0, 0]]}]})",
            "/tracks/0/position/0/0", "outside"},
        BadFile{
            "rotation of the wrong size",
            R"({"format": "animation_clip", "length": 1, "tracks": [{"bone": "A", "rotation": [[0, 1, 2]]}]})",
            "/tracks/0/rotation/0", "Euler degrees"},
        BadFile{
            "position component not a number",
            R"({"format": "animation_clip", "length": 1, "tracks": [{"bone": "A", "position": [[0, 1, "y", 0]]}]})",
            "/tracks/0/position/0/2", "expected number, got string"},
        BadFile{"track without keys",
                R"({"format": "animation_clip", "length": 1, "tracks": [{"bone": "A"}]})", "/tracks/0",
                "no keys"},
        BadFile{
            "two tracks for a bone",
            R"({"format": "animation_clip", "length": 1, "tracks": [{"bone": "A", "position": [[0, 0, 0, 0]]}, {"bone": "A", "position": [[0, 0, 0, 0]]}]})",
            "/tracks/1/bone", "second track"},
        BadFile{"event past the end",
                R"({"format": "animation_clip", "length": 1, "events": [{"time": 1.5, "function": "F"}]})",
                "/events/0/time", "outside"},
        BadFile{
            "event with two arguments",
            R"({"format": "animation_clip", "length": 1, "events": [{"time": 0, "function": "F", "int": 1, "string": "s"}]})",
            "/events/0", "at most one"},
        BadFile{
            "event object not a path",
            R"({"format": "animation_clip", "length": 1, "events": [{"time": 0, "function": "F", "object": "Hero"}]})",
            "/events/0/object", "starts with /"},
        BadFile{"event without a function",
                R"({"format": "animation_clip", "length": 1, "events": [{"time": 0}]})", "/events/0/function",
                "missing \"function\""}),
    [](const auto& info) {
        // Same renaming as for the controller table: "zero length" becomes zero_length.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// Asking for the controller also parses the clips its states use, and the clip's error must come
// through with the clip's file and path. This differs from an unknown clip, which is charged to
// the controller that refers to it.
TEST(AnimLibraryErrors, AMalformedClipIsReportedAgainstItsOwnFile) {
    Files files;
    files.files["anim/clips/broken.json"] = R"({"format": "animation_clip", "length": -1})";
    files.files["anim/c.json"] =
        R"({"format": "animator_controller", "layers": [{"name": "B", "states": [{"name": "S", "clip": "clips/broken"}]}]})";
    AnimLibrary lib(files.reader());
    try {
        lib.controller("anim/c");
        FAIL();
    } catch (const FormatError& e) {
        EXPECT_EQ(e.file(), "anim/clips/broken.json");
        EXPECT_EQ(e.json_path(), "/length");
    }
}

// An absent file has to surface as the same exception type as a malformed one, so callers need a
// single handler. The reason is compared whole here.
TEST(AnimLibraryErrors, AMissingFileIsNamed) {
    Files files;
    AnimLibrary lib(files.reader());
    try {
        lib.controller("anim/ghost");
        FAIL();
    } catch (const FormatError& e) {
        EXPECT_EQ(e.file(), "anim/ghost.json");
        EXPECT_EQ(e.reason(), "no such file");
    }
}

// Two states use one clip and the controller is requested twice; neither may cause a second copy.
TEST(AnimLibrary, SharesOneParsedControllerAndItsClips) {
    Files files;
    files.files["anim/clips/ok.json"] = timing_clip(1.0f, true);
    files.files["anim/c.json"] = R"({"format": "animator_controller", "layers": [{"name": "B", "states": [
        {"name": "S", "clip": "clips/ok"}, {"name": "T", "clip": "clips/ok"}]}]})";
    AnimLibrary lib(files.reader());
    const auto a = lib.controller("anim/c");
    const auto b = lib.controller("anim/c");
    // Both handles are still held, so equal addresses mean one shared object and not memory that
    // was reused.
    EXPECT_EQ(a.get(), b.get());
    // Stops the test here on a wrong count, because the next line indexes the first entry.
    ASSERT_EQ(a->clips().size(), 1u);
    EXPECT_EQ(a->clips()[0].clip.get(), lib.clip("clips/ok").get());
}

// Needs content/anim/hero.json in the source tree. A path that climbs out with .. and an absolute
// path must both give an empty result, the same answer as for an absent file.
TEST(DirectoryReader, ReadsInsideTheFolderOnly) {
    const auto read = directory_reader(HC_SOURCE_DIR "/content");
    EXPECT_TRUE(read("anim/hero.json").has_value());
    EXPECT_FALSE(read("anim/none.json").has_value());
    EXPECT_FALSE(read("../CMakeLists.txt").has_value());
    EXPECT_FALSE(read("/etc/hostname").has_value());
}

}  // namespace
}  // namespace anim_test
