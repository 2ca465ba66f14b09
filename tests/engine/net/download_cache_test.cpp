/*
 * Exercises engine::DownloadCache on a real folder: files are stored under an address and version,
 * and index.json records which file belongs to which entry. Every test calls open() before using
 * the cache, since that is where the index is read and the folder tidied. Several tests plant
 * files first, or open a second cache on the same folder, to see what survives on disk and not
 * just in memory. The common rule is that a lookup yields the right bytes or nothing.
 */
#include "engine/net/download_cache.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/read_file.hpp"

namespace fs = std::filesystem;
using engine::DownloadCache;
using test_support::read_file;

namespace {

class DownloadCacheTest : public testing::Test {
  protected:
    // Only removes the folder and does not create it, so tests that plant nothing also prove that
    // open() copes with a missing folder.
    void SetUp() override {
        dir_ = fs::path(testing::TempDir()) /
               ("cache_" + std::to_string(::getpid()) + "_" +
                std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Creates the folder on demand, so a test can plant an index or stray files before the cache
    // is first opened.
    void write(const std::string& name, const std::string& text) {
        fs::create_directories(dir_);
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    fs::path dir_;
};

TEST_F(DownloadCacheTest, StoresLooksUpAndReplacesByAddress) {
    DownloadCache c(dir_);
    ASSERT_TRUE(c.open());
    EXPECT_FALSE(c.contains("http://h/a", 1));
    ASSERT_TRUE(c.store("http://h/a", 1, "first")) << c.error();
    ASSERT_TRUE(c.store("http://h/b", 7, "other")) << c.error();
    auto a1 = c.lookup("http://h/a", 1);
    ASSERT_TRUE(a1);
    EXPECT_EQ(read_file(*a1), "first");
    EXPECT_FALSE(c.lookup("http://h/a", 2));

    ASSERT_TRUE(c.store("http://h/a", 2, "second"));
    EXPECT_FALSE(c.contains("http://h/a", 1));
    EXPECT_FALSE(fs::exists(*a1)) << "the replaced version's file is gone";
    EXPECT_EQ(read_file(*c.lookup("http://h/a", 2)), "second");
    EXPECT_EQ(c.size(), 2u);

    // The first cache is still alive here, so store() itself must have written the index; saving
    // it only on destruction would fail.
    DownloadCache reopened(dir_);
    ASSERT_TRUE(reopened.open());
    EXPECT_EQ(read_file(*reopened.lookup("http://h/a", 2)), "second");
    EXPECT_EQ(read_file(*reopened.lookup("http://h/b", 7)), "other");
    ASSERT_TRUE(reopened.store("http://h/c", 1, "third"));
    EXPECT_EQ(read_file(*reopened.lookup("http://h/b", 7)), "other") << "a new entry never reuses a file";
}

// A bad index must not stop the program: open() still succeeds, with an empty cache and the
// trouble described in error(). Cases range from broken syntax to valid JSON that breaks a rule,
// such as a file name leading out of the folder. 1e400 is beyond the largest double, about
// 1.8e308.
TEST_F(DownloadCacheTest, DamagedIndexIsKeptAsideAndTheCacheStartsEmpty) {
    struct Case {
        const char* what;
        std::string index;
    } cases[] = {
        {"not JSON", "{\"format\": \"herocity-cache\", "},
        {"a number too large for a double", R"({"format": "herocity-cache", "next": 1e400, "entries": []})"},
        {"nested past the depth limit", R"({"format": "herocity-cache", "next": 1, "entries": [)" +
                                            std::string(300, '[') + std::string(300, ']') + "]}"},
        {"wrong format", R"({"format": "other", "next": 1, "entries": []})"},
        {"format not a string", R"({"format": [1], "next": 1, "entries": []})"},
        {"entry file outside the folder",
         R"({"format": "herocity-cache", "next": 2, "entries": [{"url": "http://h/a", "version": 1, "file": "../../x.bundle", "bytes": 1}]})"},
        {"entry without version",
         R"({"format": "herocity-cache", "next": 2, "entries": [{"url": "http://h/a", "file": "1.bundle", "bytes": 1}]})"},
        {"address twice",
         R"({"format": "herocity-cache", "next": 3, "entries": [{"url": "u", "version": 1, "file": "1.bundle", "bytes": 1}, {"url": "u", "version": 1, "file": "2.bundle", "bytes": 1}]})"},
    };
    for (const Case& c : cases) {
        // Also clears the index.json.damaged of the previous case, so the check below sees only
        // the copy made in this round.
        fs::remove_all(dir_);
        write("index.json", c.index);
        write("1.bundle", "x");
        DownloadCache cache(dir_);
        EXPECT_TRUE(cache.open()) << c.what;
        EXPECT_EQ(cache.size(), 0u) << c.what;
        EXPECT_NE(cache.error().find("damaged"), std::string::npos) << c.what << ": " << cache.error();
        // The copy must match byte for byte, so the damaged index can still be examined
        // afterwards.
        EXPECT_EQ(read_file(dir_ / "index.json.damaged"), c.index) << c.what;
        EXPECT_FALSE(fs::exists(dir_ / "1.bundle")) << c.what << ": files of the lost index are removed";
        EXPECT_TRUE(cache.store("http://h/a", 1, "fresh")) << c.what;
    }
}

// Removed are files that follow the cache's own naming, "9.bundle" and "10.bundle.tmp", but have
// no entry in the index. A file with any other kind of name is left alone.
TEST_F(DownloadCacheTest, OpeningRemovesLeftoversButNotForeignFiles) {
    {
        DownloadCache c(dir_);
        ASSERT_TRUE(c.open());
        ASSERT_TRUE(c.store("http://h/a", 1, "kept"));
    }
    write("9.bundle", "orphan");
    write("10.bundle.tmp", "half written");
    write("readme.txt", "not ours");
    DownloadCache c(dir_);
    ASSERT_TRUE(c.open());
    EXPECT_TRUE(c.contains("http://h/a", 1));
    EXPECT_FALSE(fs::exists(dir_ / "9.bundle"));
    EXPECT_FALSE(fs::exists(dir_ / "10.bundle.tmp"));
    EXPECT_TRUE(fs::exists(dir_ / "readme.txt"));
}

// The index claims 1 as the next number although 1.bundle is taken. Trusting it would write the
// new file over the old entry. Both texts are 4 bytes long, so a size check could not notice the
// mix-up; only comparing contents does.
TEST_F(DownloadCacheTest, StaleNextNumberNeverOverwritesAnEntry) {
    write(
        "index.json",
        R"({"format": "herocity-cache", "next": 1, "entries": [{"url": "http://h/a", "version": 1, "file": "1.bundle", "bytes": 4}]})");
    write("1.bundle", "keep");
    DownloadCache c(dir_);
    ASSERT_TRUE(c.open());
    ASSERT_TRUE(c.store("http://h/b", 1, "new!"));
    EXPECT_EQ(read_file(*c.lookup("http://h/a", 1)), "keep");
    EXPECT_EQ(read_file(*c.lookup("http://h/b", 1)), "new!");
}

// The index recorded 5 bytes and the file now has 2. The cache is not reopened, so the size has to
// be compared at lookup time, not just in open().
TEST_F(DownloadCacheTest, EntryWhoseFileChangedSizeIsNotServed) {
    DownloadCache c(dir_);
    ASSERT_TRUE(c.open());
    ASSERT_TRUE(c.store("http://h/a", 1, "12345"));
    auto path = *c.lookup("http://h/a", 1);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "12";
    EXPECT_FALSE(c.lookup("http://h/a", 1));
}

TEST_F(DownloadCacheTest, ClearEmptiesIndexAndFiles) {
    DownloadCache c(dir_);
    ASSERT_TRUE(c.open());
    ASSERT_TRUE(c.store("http://h/a", 1, "a"));
    ASSERT_TRUE(c.store("http://h/b", 1, "b"));
    c.clear();
    EXPECT_EQ(c.size(), 0u);
    EXPECT_FALSE(c.contains("http://h/a", 1));
    // Collecting every name left in the folder also reveals stray files, not only the two known
    // entries. The index file stays, and reopening proves that it was emptied too.
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir_)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"index.json"});
    DownloadCache reopened(dir_);
    ASSERT_TRUE(reopened.open());
    EXPECT_EQ(reopened.size(), 0u);
}

}  // namespace
