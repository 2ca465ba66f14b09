/*
 * Checks what PreferenceStore does with files it cannot use as they are. A damaged file has to be
 * moved aside unchanged under a numbered name, with a fresh store opened in its place and any
 * readable rows carried over. A path that cannot be used at all leads to a store that lives in
 * memory, reports that saving fails and can be told to retry. Tests build the bad state on disk
 * first, open the store, check the warning and the files, and often close and reopen it to see
 * what was really saved.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/prefs/prefs.hpp"
#include "engine/prefs/prefs_database.hpp"
#include "tests/engine/prefs/test_files.hpp"

namespace {

namespace fs = std::filesystem;
using engine::PreferenceStore;
using prefs_test::read_bytes;
using prefs_test::TempDir;
using prefs_test::write_bytes;

// Works through a connection of its own, so it can build files the store would never write and
// change a file while a store has it open. A failed open returns from this helper only, and the
// calling test goes on.
void run_sql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
    // SQLite allocated the message, so its own function has to free it; a null pointer is fine
    // here.
    sqlite3_free(err);
    sqlite3_close(db);
}

// The same seed gives the same bytes in each run, so a failure can be repeated.
std::string random_bytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

void make_garbage(const fs::path& file) {
    write_bytes(file, random_bytes(3000, 1));
}

// The store must be closed before the cut, hence the inner block. The 400 values of 100 characters
// make the file many pages long, so half of it still starts with a proper SQLite header but lacks
// pages that the header counts.
void make_truncated(const fs::path& file) {
    {
        auto [store, warning] = PreferenceStore::open(file);
        ASSERT_EQ(warning, "");
        for (int i = 0; i < 400; ++i) store->set_string("key" + std::to_string(i), std::string(100, 'v'));
    }
    fs::resize_file(file, fs::file_size(file) / 2);
}

// A sound SQLite database that belongs to something else; it must be refused for its contents, not
// for being unreadable.
void make_foreign(const fs::path& file) {
    run_sql(file,
            "CREATE TABLE scores(id INTEGER PRIMARY KEY, name TEXT); INSERT INTO scores VALUES(1, 'ann');");
}

// Marked as a preference file but not laid out as one.
void make_wrong_columns(const fs::path& file) {
    run_sql(file,
            "PRAGMA application_id = 1212371014;"
            "CREATE TABLE prefs(key TEXT PRIMARY KEY, value); INSERT INTO prefs VALUES('cash', 5);");
}

// The prefs table itself has the right layout here, so the additional table is the only reason to
// reject the file.
void make_extra_table(const fs::path& file) {
    run_sql(file,
            "PRAGMA application_id = 1212371014;"
            "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ival INTEGER, fval "
            "REAL, sval TEXT);"
            "CREATE TABLE other(x);");
}

// Builds a correctly laid out store with a good row, gold = 3, and appends the given text as
// further rows. That text may hold several bracketed rows separated by commas. The joined string
// is a temporary that lives until run_sql returns, so passing its c_str is fine.
void make_bad_row(const fs::path& file, const char* row) {
    run_sql(file, (std::string("PRAGMA application_id = 1212371014;"
                               "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
                               " ival INTEGER, fval REAL, sval TEXT);"
                               "INSERT INTO prefs VALUES('gold', 0, 3, NULL, NULL);"
                               "INSERT INTO prefs VALUES") +
                   row + ";")
                      .c_str());
}

// A label for the failure trace and the function that puts the damaged file at the given path.
struct DamageCase {
    const char* name;
    std::function<void(const fs::path&)> make;
};

TEST(DamagedPreferenceFile, IsMovedAsideAndAFreshStoreOpens) {
    const std::vector<DamageCase> cases = {
        {"garbage bytes", make_garbage},   {"truncated database", make_truncated},
        {"foreign schema", make_foreign},  {"preference table with other columns", make_wrong_columns},
        {"extra table", make_extra_table},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir / "prefs.db";
        const fs::path aside = dir / "prefs.db.damaged-1";
        c.make(file);
        // Read before the open, since this is what the file moved aside must match byte for byte.
        const std::string original = read_bytes(file);

        auto [store, warning] = PreferenceStore::open(file);
        ASSERT_TRUE(store);
        EXPECT_NE(warning.find("damaged"), std::string::npos) << warning;
        EXPECT_NE(warning.find(file.string()), std::string::npos) << warning;
        EXPECT_NE(warning.find(aside.string()), std::string::npos) << warning;
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_TRUE(read_bytes(aside) == original) << "the damaged file was changed";

        // Neither name may turn up in the fresh store; key0 is one that the truncated database was
        // filled with.
        EXPECT_FALSE(store->has_key("gold"));
        EXPECT_FALSE(store->has_key("key0"));
        store->set_int("cash", 12);
        // Closes the store, so the next open has to take the value from the file. That open must
        // give no warning, which shows that the replacement is a proper store.
        store.reset();
        auto [again, again_warning] = PreferenceStore::open(file);
        EXPECT_EQ(again_warning, "");
        EXPECT_EQ(again->get_int("cash"), 12);
    }
}

// One unreadable row costs the player that key, not his whole progress: the file still goes aside
// as it was found, and the new file holds every row that could be read.
TEST(DamagedPreferenceFile, AnUnreadableRowLosesOnlyItsKey) {
    // Each entry holds the rows to add and the text the warning must contain. The value
    // 1099511627776 is 2^40, too large for a 32-bit int. In the last entry the row with key '1' is
    // valid, so the warning may name only the other two keys and uses the plural form.
    const struct {
        const char* name;
        const char* rows;
        const char* lost;
    } cases[] = {
        {"unknown value kind", "('cash', 9, 1, NULL, NULL)", "key 'cash' holds an unreadable value"},
        {"int outside 32 bits", "('cash', 0, 1099511627776, NULL, NULL)", "key 'cash'"},
        {"string kind without text", "('cash', 2, 1, NULL, NULL)", "key 'cash'"},
        {"two bad rows", "('cash', 9, 1, NULL, NULL), ('path', 2, NULL, NULL, NULL), ('1', 0, 1, NULL, NULL)",
         "keys 'cash', 'path' hold unreadable values"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir / "prefs.db";
        make_bad_row(file, c.rows);
        const std::string original = read_bytes(file);

        auto [store, warning] = PreferenceStore::open(file);
        EXPECT_NE(warning.find("damaged"), std::string::npos) << warning;
        EXPECT_NE(warning.find(c.lost), std::string::npos) << warning;
        EXPECT_NE(warning.find("were kept"), std::string::npos) << warning;
        ASSERT_TRUE(fs::exists(dir / "prefs.db.damaged-1"));
        // Although rows were rescued from it, the damaged file itself must not have been touched.
        EXPECT_TRUE(read_bytes(dir / "prefs.db.damaged-1") == original) << "the damaged file was changed";
        EXPECT_EQ(store->get_int("gold"), 3);
        EXPECT_FALSE(store->has_key("cash"));
        store.reset();

        auto [again, again_warning] = PreferenceStore::open(file);
        // No warning the second time: the unreadable rows were left out of the new file, so it
        // does not count as damaged again.
        EXPECT_EQ(again_warning, "");
        EXPECT_EQ(again->get_int("gold"), 3) << "the readable rows reached the new file";
    }
}

TEST(DamagedPreferenceFile, NeverOverwritesAnEarlierDamagedFile) {
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    write_bytes(dir / "prefs.db.damaged-1", "left from before");
    // Only a log has the number 2, yet that number counts as taken: a damaged file moved there
    // could bring a log of its own that would overwrite this one. So the next free number is 3.
    write_bytes(dir / "prefs.db.damaged-2-wal", "a log left from before");
    make_garbage(file);
    const std::string first = read_bytes(file);

    const std::string warning = PreferenceStore::open(file).warning;
    EXPECT_NE(warning.find("prefs.db.damaged-3"), std::string::npos) << warning;
    EXPECT_EQ(read_bytes(dir / "prefs.db.damaged-1"), "left from before");
    EXPECT_EQ(read_bytes(dir / "prefs.db.damaged-2-wal"), "a log left from before");
    // Skipping a number must not leave an empty file behind under it.
    EXPECT_FALSE(fs::exists(dir / "prefs.db.damaged-2"));
    EXPECT_TRUE(read_bytes(dir / "prefs.db.damaged-3") == first);
}

// SQLite looks for a log beside the database by name. If the old one stayed, it would lie next to
// the new prefs.db, to which it does not belong, so both side files have to move under the same
// number.
TEST(DamagedPreferenceFile, LogAndSharedMemoryFilesMoveWithIt) {
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    make_garbage(file);
    const std::string wal = random_bytes(5000, 2);
    const std::string shm = random_bytes(700, 3);
    write_bytes(dir / "prefs.db-wal", wal);
    write_bytes(dir / "prefs.db-shm", shm);

    auto [store, warning] = PreferenceStore::open(file);
    EXPECT_NE(warning.find("damaged"), std::string::npos) << warning;
    ASSERT_TRUE(fs::exists(dir / "prefs.db.damaged-1-wal"));
    ASSERT_TRUE(fs::exists(dir / "prefs.db.damaged-1-shm"));
    EXPECT_TRUE(read_bytes(dir / "prefs.db.damaged-1-wal") == wal);
    EXPECT_TRUE(read_bytes(dir / "prefs.db.damaged-1-shm") == shm);
    // Writes and reads back through the new store, to show that nothing left over from the old
    // files gets in its way.
    store->set_string("path", "Level2");
    store.reset();
    EXPECT_EQ(PreferenceStore::open(file).store->get_string("path"), "Level2");
}

// A valid store whose last writes are still only in its log is not damage: they must be read.
TEST(DamagedPreferenceFile, UncheckpointedLogIsNotDamage) {
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    {
        auto [store, warning] = PreferenceStore::open(file);
        ASSERT_EQ(warning, "");
        store->set_int("cash", 1);
    }
    // A second connection that never checkpoints stands in for a process killed after its writes.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // Normally the last connection to close copies the log into the main file and deletes it. This
    // setting leaves the log in place, with the update still in it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE prefs SET ival = 77 WHERE key = 'cash'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // Makes sure the setup worked: with an empty log the test would pass without proving anything.
    ASSERT_GT(fs::file_size(dir / "prefs.db-wal"), 0u);

    auto [store, warning] = PreferenceStore::open(file);
    EXPECT_EQ(warning, "");
    // The main file still says 1 and the log says 77, so this value shows that the log was read.
    EXPECT_EQ(store->get_int("cash"), 77);
    EXPECT_FALSE(fs::exists(dir / "prefs.db.damaged-1"));
}

// A store in a write-protected directory is read without writing to it, including the last writes
// of a run that was killed before they reached the main file.
TEST(UnusablePreferenceFile, AWriteProtectedStoreIsStillRead) {
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    {
        auto [store, warning] = PreferenceStore::open(file);
        store->set_int("cash", 1);
        store->set_string("path", "Level2");
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // Keeps the update in the log after the close, so the main file alone would still give 1 for
    // cash.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE prefs SET ival = 77 WHERE key = 'cash'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    // Calls the read-only path directly and does not go through PreferenceStore::open. It returns
    // the values without an open database, and values_read tells a successful read from a failed
    // one, such as the missing file at the end.
    const auto read = engine::prefs_detail::Database::read_only(file);
    ASSERT_TRUE(read.values_read);
    EXPECT_FALSE(read.db);
    // std::get throws when the value is of another kind, so these lines check the stored type as
    // well as the value.
    EXPECT_EQ(std::get<std::int32_t>(read.values.at("cash")), 77);
    EXPECT_EQ(std::get<std::string>(read.values.at("path")), "Level2");
    EXPECT_FALSE(engine::prefs_detail::Database::read_only(dir / "missing.db").values_read);
}

// The function sets up the obstacle and returns the path to open, since the obstacle may be the
// path itself or its parent.
struct UnusableCase {
    const char* name;
    std::function<fs::path(const TempDir&)> make;  // returns the store path
};

TEST(UnusablePreferenceFile, FallsBackToMemoryAndMovesNothing) {
    const std::vector<UnusableCase> cases = {
        {"parent is a regular file",
         [](const TempDir& d) {
             write_bytes(d / "blocker", "x");
             return d / "blocker" / "prefs.db";
         }},
        {"path is a directory",
         [](const TempDir& d) {
             fs::create_directory(d / "prefs.db");
             write_bytes(d / "prefs.db" / "inside", "kept");
             return d / "prefs.db";
         }},
    };
    for (const UnusableCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = c.make(dir);
        // Lists everything in the directory before the open, so that a moved, added or deleted
        // entry shows up in the comparison at the end.
        std::vector<fs::path> before;
        for (const auto& e : fs::recursive_directory_iterator(dir.path())) before.push_back(e.path());

        auto [store, warning] = PreferenceStore::open(file);
        ASSERT_TRUE(store);
        EXPECT_NE(warning.find("memory only"), std::string::npos) << warning;
        EXPECT_NE(warning.find(file.string()), std::string::npos) << warning;
        // The store must go on working for the running game, with values readable as usual, even
        // though nothing reaches the disk.
        store->set_int("cash", 3);
        EXPECT_EQ(store->get_int("cash"), 3);
        EXPECT_TRUE(store->saving_failed());
        EXPECT_FALSE(store->retry_saving()) << "nothing changed, so saving still fails";

        std::vector<fs::path> after;
        for (const auto& e : fs::recursive_directory_iterator(dir.path())) after.push_back(e.path());
        // Directory iteration has no fixed order, so both lists are sorted before they are
        // compared.
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(before, after);
    }
}

// A data directory that could not be used at start (here a file stands where it should be) is
// tried again; once it works, everything the player did in the meantime is saved.
TEST(UnusablePreferenceFile, ValuesKeptInMemoryAreSavedOnceTheFileCanBeWritten) {
    TempDir dir;
    write_bytes(dir / "data", "in the way");
    const fs::path file = dir / "data" / "prefs.db";
    auto [store, warning] = PreferenceStore::open(file);
    std::vector<std::string> reports;
    store->set_reporter([&](const std::string& m) { reports.push_back(m); });
    store->set_int("cash", 40);
    store->set_string("path", "Level3");
    // The regular file still stands in the way, so this retry fails. It must not send a report, as
    // the count of one further down shows.
    ASSERT_FALSE(store->retry_saving());

    fs::remove(dir / "data");
    fs::create_directory(dir / "data");
    // With a real directory in place the retry has to create the database and write both values
    // set so far.
    EXPECT_TRUE(store->retry_saving());
    EXPECT_FALSE(store->saving_failed());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("saved again"), std::string::npos) << reports[0];
    // Set after the recovery, so it tests that later changes go to the file again without another
    // retry.
    store->set_int("gold", 2);
    // Closing first makes the reopened store depend on the file alone.
    store.reset();

    auto [again, again_warning] = PreferenceStore::open(file);
    EXPECT_EQ(again_warning, "");
    EXPECT_EQ(again->get_int("cash"), 40);
    EXPECT_EQ(again->get_string("path"), "Level3");
    EXPECT_EQ(again->get_int("gold"), 2);
}

// A write that fails while the game runs (here the table is taken away under the store, as a full
// disk would refuse it) is reported once, kept in memory, and written by the next retry.
TEST(UnusablePreferenceFile, AWriteThatFailsMidRunIsReportedAndWrittenLater) {
    TempDir dir;
    const fs::path file = dir / "prefs.db";
    auto [store, warning] = PreferenceStore::open(file);
    ASSERT_EQ(warning, "");
    std::vector<std::string> reports;
    store->set_reporter([&](const std::string& m) { reports.push_back(m); });
    store->set_int("cash", 1);
    // Done over a second connection, so the open store learns of it only when its next write
    // fails.
    run_sql(file, "DROP TABLE prefs;");
    store->set_int("cash", 2);
    store->set_int("gold", 5);
    // Two writes have failed by now, but only the first may report, or a full disk would bring a
    // message for each change.
    ASSERT_EQ(reports.size(), 1u) << "one report for a run of failures";
    EXPECT_NE(reports[0].find("could not save"), std::string::npos) << reports[0];
    EXPECT_TRUE(store->saving_failed());
    // The failed write must still have updated the value in memory.
    EXPECT_EQ(store->get_int("cash"), 2);

    // The layout has to match what the store expects. The new table is empty, so cash = 2 and gold
    // = 5 in the reopened store can only come from the values the retry wrote out of memory.
    run_sql(file,
            "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
            " ival INTEGER, fval REAL, sval TEXT);");
    EXPECT_TRUE(store->retry_saving());
    store.reset();
    auto [again, again_warning] = PreferenceStore::open(file);
    EXPECT_EQ(again->get_int("cash"), 2);
    EXPECT_EQ(again->get_int("gold"), 5);
}

}  // namespace
