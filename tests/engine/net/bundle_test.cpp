/*
 * Feeds archives to engine::Bundle, mostly from memory, and checks what it exposes and what it
 * refuses. The helpers in net_test build the input: make_bundle_tar takes scenes and files, while
 * make_tar writes raw entries so that a test can break the layout or the manifest on purpose. An
 * open yields a result with either a bundle or an error text, and the rejection tests match a
 * fragment of that text to prove which rule fired. The last test checks the path rules directly,
 * without an archive.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/net/net.hpp"
#include "tar_builder.hpp"

using engine::Bundle;
using engine::BundleLimits;
using net_test::make_bundle_tar;
using net_test::make_tar;
using net_test::manifest_json;
using net_test::TarEntry;

namespace {

const std::string scene_json = R"({"objects": []})";

// A valid bundle with one scene, one template and one binary file. The explicit length of 8 keeps
// the NUL bytes in the sound data, and 0xff is not valid UTF-8, so the content only survives if it
// is handled as raw bytes.
std::string level_bundle() {
    std::string binary("RIFF\0\0\x01\xff", 8);
    return make_bundle_tar({"scenes/Level9.json"}, {{"scenes/Level9.json", scene_json},
                                                    {"templates/Thug.json", R"({"name": "Thug"})"},
                                                    {"sounds/punch.wav", binary}});
}

}  // namespace

TEST(Bundle, OpensScenesTemplatesAndAssets) {
    auto r = Bundle::open_memory(level_bundle());
    ASSERT_TRUE(r.ok()) << r.error;
    const Bundle& b = *r.bundle;
    EXPECT_EQ(b.scene_paths(), std::vector<std::string>{"scenes/Level9.json"});
    EXPECT_TRUE(b.is_scene_bundle());
    EXPECT_EQ(b.scene_name(0), "Level9");
    EXPECT_EQ(b.read("scenes/Level9.json"), scene_json);
    EXPECT_EQ(b.read("templates/Thug.json"), R"({"name": "Thug"})");
    EXPECT_EQ(b.read("sounds/punch.wav"), std::string_view("RIFF\0\0\x01\xff", 8));
    // Paths are listed in name order, which here differs from the order they were given in: sounds
    // comes before templates.
    EXPECT_EQ(b.file_paths(),
              (std::vector<std::string>{"scenes/Level9.json", "sounds/punch.wav", "templates/Thug.json"}));
    // The manifest describes the bundle but is not part of its content, so reading it gives
    // nothing, just as for an unknown file or a folder name.
    EXPECT_FALSE(b.read("manifest.json"));
    EXPECT_FALSE(b.read("templates/Brute.json"));
    EXPECT_FALSE(b.read("templates"));
}

// The manifest puts B before A, against name order, so a reader that sorted scenes would fail
// here. Scene indexes follow the same order: 0 is B and 1 is A.
TEST(Bundle, KeepsManifestSceneOrder) {
    auto r = Bundle::open_memory(make_bundle_tar(
        {"scenes/B.json", "scenes/A.json"}, {{"scenes/A.json", scene_json}, {"scenes/B.json", scene_json}}));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.bundle->scene_paths(), (std::vector<std::string>{"scenes/B.json", "scenes/A.json"}));
    EXPECT_EQ(r.bundle->scene_name(0), "B");
    EXPECT_EQ(r.bundle->scene_name(1), "A");
}

// Archiving a folder as "." typically yields names with a leading "./" and separate folder
// entries, which have tar type '5'. The manifest says "scenes/L.json" without the prefix, so the
// two only match if the reader strips it.
TEST(Bundle, AcceptsFoldersAndLeadingDotSlash) {
    std::vector<TarEntry> entries{{"./", "", '5'},
                                  {"./manifest.json", manifest_json({"scenes/L.json"}, {"scenes/L.json"})},
                                  {"./scenes/", "", '5'},
                                  {"./scenes/L.json", scene_json}};
    auto r = Bundle::open_memory(make_tar(entries));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.bundle->read("scenes/L.json"), scene_json);
}

TEST(Bundle, WithoutScenesIsNotASceneBundle) {
    auto r = Bundle::open_memory(make_bundle_tar({}, {{"templates/Thug.json", "{}"}}));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_FALSE(r.bundle->is_scene_bundle());
    // With no scenes even index 0 is out of range, and the accessor has to throw instead of
    // reading past the end.
    EXPECT_THROW(r.bundle->scene_name(0), std::out_of_range);
}

// Only the last extension is dropped, so "a/b/City.Night.json" gives "City.Night", and a name
// without one is kept whole. The cases also show that a scene may lie outside the scenes folder.
TEST(Bundle, SceneNameIsFileNameWithoutFolderOrExtension) {
    struct Case {
        std::string path, name;
    } cases[] = {{"scenes/Level9.json", "Level9"},
                 {"Level9.json", "Level9"},
                 {"a/b/City.Night.json", "City.Night"},
                 {"scenes/NoExtension", "NoExtension"}};
    std::map<std::string, std::string> files;
    std::vector<std::string> scenes;
    // Scenes are pushed in case order, so scene index i belongs to cases[i] below. The files map
    // sorts by path and could not provide that order.
    for (const Case& c : cases) {
        files[c.path] = scene_json;
        scenes.push_back(c.path);
    }
    auto r = Bundle::open_memory(make_bundle_tar(scenes, files));
    ASSERT_TRUE(r.ok()) << r.error;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(r.bundle->scene_name(i), cases[i].name) << cases[i].path;
}

// Both bundles come from identical bytes, so the id must identify the opening and cannot be
// derived from the content alone.
TEST(Bundle, EachOpeningHasItsOwnId) {
    auto a = Bundle::open_memory(level_bundle());
    auto b = Bundle::open_memory(level_bundle());
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_NE(a.bundle->id(), b.bundle->id());
}

// One fault per case, each tied to its own message. The order of checks matters: an entry such as
// "../evil.json" is also absent from the manifest, yet the message must be about the path, so path
// and entry type are judged before the comparison with the file list.
TEST(Bundle, RejectsHostileOrMalformedArchives) {
    // Lists scenes/L.json both as the one scene and as the one file; the archive cases share this
    // manifest.
    const std::string m1 = manifest_json({"scenes/L.json"}, {"scenes/L.json"});
    // Takes the entries by value, so putting the manifest in front changes only the copy. Whatever
    // is passed besides scenes/L.json is unlisted in m1.
    auto with_manifest = [&](std::vector<TarEntry> rest) {
        rest.insert(rest.begin(), TarEntry{"manifest.json", m1});
        return make_tar(rest);
    };
    // The counterpart for manifest faults: the content stays fixed at one scene file and only the
    // manifest text varies.
    auto manifest_only = [&](const std::string& manifest) {
        return make_tar({{"manifest.json", manifest}, {"scenes/L.json", scene_json}});
    };
    std::string good = with_manifest({{"scenes/L.json", scene_json}});
    // A gzip signature and method byte followed by text that is no deflate stream. The length is
    // given, 4 + 19 = 23, because the fourth byte is NUL and would end a C string.
    std::string gzipped_garbage("\x1f\x8b\x08\x00garbage-not-deflate", 23);

    // The what text only labels a failure. A tar header takes 512 bytes, so the cut at 512 + 100
    // lands inside the data of the first entry, the manifest. The entry with 100000 as its last
    // value declares that size in its header while the archive holds far less. In the raw entries,
    // type '2' is a symbolic link, '1' a hard link, '3' a character device and '6' a named pipe.
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"empty input", "", "empty bundle"},
        {"random bytes", std::string(700, 'x'), "not a tar archive"},
        {"gzip header on garbage", gzipped_garbage, "bad bundle"},
        {"archive cut mid-entry", good.substr(0, 512 + 100), "damaged"},
        {"header size past the data", make_tar({{"manifest.json", m1, '0', "", 100000}}), "damaged"},
        {"absolute path", with_manifest({{"scenes/L.json", scene_json}, {"/etc/passwd", "x"}}),
         "absolute path"},
        {"parent component", with_manifest({{"scenes/L.json", scene_json}, {"../evil.json", "x"}}), "\"..\""},
        {"parent inside path", with_manifest({{"scenes/L.json", scene_json}, {"scenes/../../x", "x"}}),
         "\"..\""},
        {"dot component", with_manifest({{"scenes/L.json", scene_json}, {"scenes/./x", "x"}}), "\".\""},
        {"double slash", with_manifest({{"scenes/L.json", scene_json}, {"scenes//x", "x"}}),
         "empty path component"},
        {"backslash", with_manifest({{"scenes/L.json", scene_json}, {"scenes\\x.json", "x"}}), "backslash"},
        {"control character", with_manifest({{"scenes/L.json", scene_json}, {"scenes/x\n.json", "x"}}),
         "control character"},
        {"symbolic link", with_manifest({{"scenes/L.json", scene_json}, {"link", "", '2', "/etc/passwd"}}),
         "symbolic link"},
        {"hard link", with_manifest({{"scenes/L.json", scene_json}, {"hard", "", '1', "scenes/L.json"}}),
         "hard link"},
        {"character device", with_manifest({{"scenes/L.json", scene_json}, {"dev", "", '3'}}),
         "character device"},
        {"named pipe", with_manifest({{"scenes/L.json", scene_json}, {"fifo", "", '6'}}), "named pipe"},
        {"duplicate entry", with_manifest({{"scenes/L.json", scene_json}, {"scenes/L.json", scene_json}}),
         "duplicate entry \"scenes/L.json\""},
        {"second manifest", with_manifest({{"scenes/L.json", scene_json}, {"manifest.json", m1}}),
         "duplicate entry"},
        {"no manifest", make_tar({{"scenes/L.json", scene_json}}), "no manifest.json"},
        {"manifest in a folder", make_tar({{"sub/manifest.json", m1}, {"scenes/L.json", scene_json}}),
         "no manifest.json"},
        {"manifest not JSON", manifest_only("{\"format\": "), "not valid JSON"},
        {"manifest not an object", manifest_only("[1, 2]"), "not an object"},
        {"wrong format name",
         manifest_only(R"({"format":"zip","version":1,"scenes":[],"files":["scenes/L.json"]})"),
         "\"format\""},
        {"newer version",
         manifest_only(R"({"format":"herocity-bundle","version":2,"scenes":[],"files":["scenes/L.json"]})"),
         "unsupported bundle version 2"},
        {"version as text",
         manifest_only(R"({"format":"herocity-bundle","version":"1","scenes":[],"files":["scenes/L.json"]})"),
         "\"version\""},
        {"scenes not a list",
         manifest_only(
             R"({"format":"herocity-bundle","version":1,"scenes":"scenes/L.json","files":["scenes/L.json"]})"),
         "\"scenes\" must be a list"},
        {"scene not a string",
         manifest_only(R"({"format":"herocity-bundle","version":1,"scenes":[3],"files":["scenes/L.json"]})"),
         "non-string"},
        {"files missing", manifest_only(R"({"format":"herocity-bundle","version":1,"scenes":[]})"),
         "\"files\" must be a list"},
        {"unknown key",
         manifest_only(
             R"({"format":"herocity-bundle","version":1,"scenes":[],"files":["scenes/L.json"],"x":1})"),
         "unknown key \"x\""},
        {"manifest names a missing file",
         manifest_only(manifest_json({"scenes/L.json"}, {"scenes/L.json", "templates/Gone.json"})),
         "\"templates/Gone.json\" which is not in the bundle"},
        {"manifest names a folder",
         make_tar({{"manifest.json", manifest_json({}, {"scenes/L.json", "scenes"})},
                   {"scenes", "", '5'},
                   {"scenes/L.json", scene_json}}),
         "is a folder"},
        {"archive file missing from manifest",
         with_manifest({{"scenes/L.json", scene_json}, {"extra.json", "{}"}}),
         "\"extra.json\" is not listed"},
        {"scene not among files", manifest_only(manifest_json({"scenes/Other.json"}, {"scenes/L.json"})),
         "scene \"scenes/Other.json\" is not among"},
        {"scene listed twice",
         manifest_only(manifest_json({"scenes/L.json", "scenes/L.json"}, {"scenes/L.json"})), "twice"},
        {"traversal in manifest", manifest_only(manifest_json({}, {"scenes/L.json", "../outside"})),
         "\"..\""},
        {"manifest names itself", manifest_only(manifest_json({}, {"scenes/L.json", "manifest.json"})),
         "manifest.json itself"},
    };
    for (const Case& c : cases) {
        auto r = Bundle::open_memory(c.bytes);
        EXPECT_FALSE(r.ok()) << c.what;
        // A rejected archive must not hand out a half-filled bundle along with the error.
        EXPECT_EQ(r.bundle, nullptr) << c.what;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.what << ": " << r.error;
    }
    ASSERT_TRUE(Bundle::open_memory(good).ok())
        << "the cases above differ from a good bundle only in their fault";
}

// Each case lowers a single limit and leaves the others at their defaults, so only that limit can
// cause the refusal.
TEST(Bundle, EnforcesSizeLimits) {
    std::string big(3000, 'a');
    // The manifest and three files make four entries. The contents come to 3000 + 3000 + 15 = 6015
    // bytes, the 15 being scene_json.
    std::string bundle = make_bundle_tar(
        {"scenes/L.json"}, {{"scenes/L.json", scene_json}, {"sounds/a.wav", big}, {"sounds/b.wav", big}});
    // The entry limit of 2999 is one byte below the size of a.wav. The total limit of 5000 lets
    // either sound through alone, but not both together.
    struct Case {
        const char* what;
        BundleLimits limits;
        const char* error;
    } cases[] = {
        {"one entry too big",
         {.max_entry_bytes = 2999},
         "\"sounds/a.wav\" of 3000 bytes is over the limit of 2999"},
        {"total too big", {.max_total_bytes = 5000}, "contents are over the limit of 5000"},
        {"too many entries", {.max_entries = 3}, "more than 3 entries"},
        {"manifest too big", {.max_manifest_bytes = 10}, "\"manifest.json\" of"},
        {"archive too big", {.max_archive_bytes = 1000}, "over the limit of 1000"},
    };
    for (const Case& c : cases) {
        auto r = Bundle::open_memory(bundle, c.limits);
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.what << ": " << r.error;
    }
    // Limits are inclusive: entries of exactly 3000 bytes and exactly four entries still pass, and
    // 6015 bytes fit under 6100.
    EXPECT_TRUE(
        Bundle::open_memory(bundle, {.max_entry_bytes = 3000, .max_total_bytes = 6100, .max_entries = 4})
            .ok());
}

// Whoever sees the message needs to know which file it concerns, so both a malformed file and a
// missing one must be named in it.
TEST(Bundle, OpensFromFileAndNamesTheFileOnError) {
    auto dir = std::filesystem::path(testing::TempDir()) / ("bundle_open_file_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        // Each stream is a temporary that closes at the end of its statement, so the data is on
        // disk before open_file reads it.
        std::ofstream(dir / "good.bundle", std::ios::binary) << level_bundle();
        std::ofstream(dir / "bad.bundle", std::ios::binary) << "nonsense";
    }
    auto good = Bundle::open_file(dir / "good.bundle");
    ASSERT_TRUE(good.ok()) << good.error;
    EXPECT_EQ(good.bundle->scene_name(0), "Level9");

    auto bad = Bundle::open_file(dir / "bad.bundle");
    EXPECT_FALSE(bad.ok());
    EXPECT_NE(bad.error.find("bad.bundle"), std::string::npos) << bad.error;

    auto missing = Bundle::open_file(dir / "missing.bundle");
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.error.find("missing.bundle"), std::string::npos) << missing.error;
    std::filesystem::remove_all(dir);
}

// Rules apply to whole components: "..a/b.." passes because neither part is exactly "..", while
// "a/.." style parts fail wherever they stand. A trailing slash counts as an empty component, and
// 0x7f (DEL) counts as a control character like the tab.
TEST(BundlePath, SafePathRules) {
    struct Case {
        const char* path;
        bool safe;
    } cases[] = {{"scenes/Level9.json", true},
                 {"a", true},
                 {"a/b/c.d", true},
                 {"..a/b..", true},
                 {"", false},
                 {"/abs", false},
                 {"a/../b", false},
                 {"..", false},
                 {"a/.", false},
                 {"a//b", false},
                 {"a/", false},
                 {"a\\b", false},
                 {"a\tb", false},
                 {"a\x7f", false}};
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(engine::is_safe_bundle_path(c.path, &why), c.safe) << c.path;
        // The reason is filled in exactly when the path is refused, so callers can print it
        // without further checks.
        EXPECT_EQ(why.empty(), c.safe) << c.path << ": " << why;
    }
}
