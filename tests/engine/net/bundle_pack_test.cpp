/*
 * Packs small content folders with engine::pack_bundle and inspects what comes out, usually by
 * reopening it with engine::Bundle, so a change to either the writer or the reader can break these
 * tests. The fixture gives a test its own folder tree: input goes under content_, and output
 * normally goes beside it under root_ so that it does not become input. The tests pin down which
 * files are taken in, how scenes are ordered, that output is repeatable, and that bad input gives
 * a specific message and leaves no output behind.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/net/net.hpp"
#include "tests/support/read_file.hpp"

namespace fs = std::filesystem;
using test_support::read_file;

namespace {

// gtest builds a new fixture object for each test, so tests share nothing but the temp directory,
// and SetUp keeps them apart there.
class BundlePackTest : public testing::Test {
  protected:
    void SetUp() override {
        // Process id plus test name keeps parallel runs and different tests out of each other's
        // folders.
        root_ = fs::path(testing::TempDir()) /
                ("pack_" + std::to_string(::getpid()) + "_" +
                 std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Process ids get reused, so a run that died before TearDown may have left a folder of
        // this name; stale files in it would be packed too.
        fs::remove_all(root_);
        content_ = root_ / "content";
        fs::create_directories(content_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // Creates parent folders as needed, so a relative path such as "sprites/ui/bar.png" works
    // directly. Binary mode keeps the bytes exactly as given.
    void write(const std::string& relative, const std::string& data) {
        fs::path p = content_ / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << data;
    }
    // Writes six files, a number SkipsHiddenAndRootFiles relies on. Level9 is written before Alley
    // so that name order differs from creation order. The two binary files hold bytes a text path
    // would spoil: the explicit length 7 carries the NUL in the sound data, which a plain C string
    // would cut to "RIFF", and the image data contains CR LF.
    void write_level_content() {
        write("scenes/Level9.json", R"({"objects": [{"name": "Boss"}]})");
        write("scenes/Alley.json", R"({"objects": []})");
        write("templates/Thug.json", R"({"name": "Thug"})");
        write("anim/hero.json", R"({"states": []})");
        write("sounds/punch.wav", std::string("RIFF\0\x01\x02", 7));
        write("sprites/ui/bar.png", std::string("\x89PNG\r\n\x1a\n", 8));
    }

    fs::path root_, content_;
};

TEST_F(BundlePackTest, RoundTripKeepsEveryFileAndListsScenesInNameOrder) {
    write_level_content();
    std::string error;
    ASSERT_TRUE(engine::pack_bundle(content_, root_ / "level.bundle", &error)) << error;

    auto r = engine::Bundle::open_file(root_ / "level.bundle");
    // A failed open leaves no bundle to dereference, so this must be an ASSERT, which ends the
    // test, and not an EXPECT.
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.bundle->scene_paths(), (std::vector<std::string>{"scenes/Alley.json", "scenes/Level9.json"}));
    EXPECT_EQ(r.bundle->file_paths(),
              (std::vector<std::string>{"anim/hero.json", "scenes/Alley.json", "scenes/Level9.json",
                                        "sounds/punch.wav", "sprites/ui/bar.png", "templates/Thug.json"}));
    for (const std::string& path : r.bundle->file_paths())
        EXPECT_EQ(r.bundle->read(path), read_file(content_ / path)) << path;
    // Compressed on disk: the gzip magic leads the file.
    EXPECT_EQ(read_file(root_ / "level.bundle").substr(0, 2), "\x1f\x8b");
}

// The build list gives bare names, so "Level9" has to turn into "scenes/Level9.json". Alley is not
// listed: it loses its place as a scene but is still packed as a file, while build.json itself
// stays out.
TEST_F(BundlePackTest, BuildListSetsSceneOrderAndLeavesOthersAsFiles) {
    write_level_content();
    write("build.json", R"({"scenes": ["Level9"]})");
    std::string error;
    ASSERT_TRUE(engine::pack_bundle(content_, root_ / "level.bundle", &error)) << error;
    auto r = engine::Bundle::open_file(root_ / "level.bundle");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.bundle->scene_paths(), std::vector<std::string>{"scenes/Level9.json"});
    EXPECT_TRUE(r.bundle->contains("scenes/Alley.json"));
    EXPECT_FALSE(r.bundle->contains("build.json"));
}

TEST_F(BundlePackTest, SkipsHiddenAndRootFiles) {
    write_level_content();
    write("notes.txt", "root files stay out");
    write(".git/config", "hidden");
    write("templates/.Thug.json.swp", "editor leftovers");
    std::string error;
    ASSERT_TRUE(engine::pack_bundle(content_, root_ / "level.bundle", &error)) << error;
    auto r = engine::Bundle::open_file(root_ / "level.bundle");
    ASSERT_TRUE(r.ok()) << r.error;
    // Only the six files of write_level_content remain. The count also catches an unexpected extra
    // file that the three checks below would miss.
    EXPECT_EQ(r.bundle->file_paths().size(), 6u);
    EXPECT_FALSE(r.bundle->contains("notes.txt"));
    EXPECT_FALSE(r.bundle->contains(".git/config"));
    EXPECT_FALSE(r.bundle->contains("templates/.Thug.json.swp"));
}

// Directory iteration order is unspecified in std::filesystem, so the packer must not let it reach
// the output. Both bundles are written outside content_, so the first cannot change the input of
// the second.
TEST_F(BundlePackTest, SameFolderPacksToSameBytes) {
    write_level_content();
    ASSERT_TRUE(engine::pack_bundle(content_, root_ / "a.bundle"));
    ASSERT_TRUE(engine::pack_bundle(content_, root_ / "b.bundle"));
    EXPECT_EQ(read_file(root_ / "a.bundle"), read_file(root_ / "b.bundle"));
}

TEST_F(BundlePackTest, FolderWithoutScenesPacksAPlainBundle) {
    write("templates/Thug.json", "{}");
    std::string error;
    ASSERT_TRUE(engine::pack_bundle(content_, root_ / "t.bundle", &error)) << error;
    auto r = engine::Bundle::open_file(root_ / "t.bundle");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_FALSE(r.bundle->is_scene_bundle());
}

// Each case is a whole content folder with one fault, and its error is a fragment that must appear
// in the message, which shows that the intended check fired and not some other one.
TEST_F(BundlePackTest, BadContentIsReportedAndWritesNothing) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        const char* error;
    } cases[] = {
        {"broken scene JSON", {{"scenes/L.json", "{\"objects\": ["}}, "L.json is not valid JSON"},
        {"broken template JSON",
         {{"scenes/L.json", "{}"}, {"templates/T.json", "nope"}},
         "T.json is not valid JSON"},
        {"build list names a missing scene",
         {{"scenes/L.json", "{}"}, {"build.json", R"({"scenes": ["Gone"]})"}},
         "no scenes/Gone.json"},
        {"build list names a scene twice",
         {{"scenes/L.json", "{}"}, {"build.json", R"({"scenes": ["L", "L"]})"}},
         "twice"},
        {"build list without scenes",
         {{"scenes/L.json", "{}"}, {"build.json", R"({"levels": []})"}},
         "\"scenes\" must be a list"},
        {"build list not JSON",
         {{"scenes/L.json", "{}"}, {"build.json", "["}},
         "build.json is not valid JSON"},
        {"unsafe file name", {{"scenes/L.json", "{}"}, {"sounds/a\\b.wav", "x"}}, "backslash"},
    };
    for (const Case& c : cases) {
        // Start from an empty folder, or the broken files of the previous case would still be
        // there and could cause the failure.
        fs::remove_all(content_);
        fs::create_directories(content_);
        for (const auto& [path, data] : c.files) write(path, data);
        std::string error;
        EXPECT_FALSE(engine::pack_bundle(content_, root_ / "out.bundle", &error)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        EXPECT_FALSE(fs::exists(root_ / "out.bundle")) << c.what;
        // The temporary name is checked as well, so a failed pack may not leave a partial file
        // behind either.
        EXPECT_FALSE(fs::exists(root_ / "out.bundle.tmp")) << c.what;
    }
}

TEST_F(BundlePackTest, MissingFolderIsAnError) {
    std::string error;
    EXPECT_FALSE(engine::pack_bundle(root_ / "nowhere", root_ / "out.bundle", &error));
    EXPECT_NE(error.find("nowhere"), std::string::npos) << error;
}

// The output lies in a folder whose files are packed. Only the second call can show the problem,
// because by then the first bundle exists there and would be swallowed as content.
TEST_F(BundlePackTest, RepackingIntoTheFolderLeavesTheOldOutputOut) {
    write_level_content();
    fs::path out = content_ / "sounds" / "level.bundle";
    std::string error;
    ASSERT_TRUE(engine::pack_bundle(content_, out, &error)) << error;
    ASSERT_TRUE(engine::pack_bundle(content_, out, &error)) << error;
    auto r = engine::Bundle::open_file(out);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_FALSE(r.bundle->contains("sounds/level.bundle"));
}

}  // namespace
