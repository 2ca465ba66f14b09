#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "bench/support/ratio_main.hpp"
#include "engine/prefs/prefs.hpp"

namespace {

namespace fs = std::filesystem;

// Every benchmark file lives in one temp directory, removed when the program ends.
class BenchDir {
  public:
    BenchDir() {
        std::string tmpl = (fs::temp_directory_path() / "hc-prefs-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~BenchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

const fs::path& bench_dir() {
    static BenchDir dir;
    return dir.path();
}

// About as many keys as the game keeps, so lookups walk a realistic tree.
std::vector<std::string> game_like_keys() {
    std::vector<std::string> keys = {"LevelsCleared",  "LoadGame",       "cash",       "gold",
                                     "adss_gameover",  "adss_clear",     "adss_pause", "adss_rewardVideo",
                                     "Healthfinished", "Bulletfinished", "adFailed",   "QualitySettings",
                                     "SliderValue",    "sound"};
    for (int i = 0; i < 60; ++i) keys.push_back("openMeleeWeapon" + std::to_string(i));
    for (int i = 1; i <= 20; ++i) keys.push_back(std::to_string(i));
    return keys;
}

constexpr const char* read_key = "adss_rewardVideo";

void BM_ReadInt(benchmark::State& state) {
    auto [store, warning] = engine::PreferenceStore::open(bench_dir() / "read.db");
    if (!warning.empty()) state.SkipWithError(warning.c_str());
    int n = 0;
    for (const std::string& k : game_like_keys()) store->set_int(k, ++n);
    for (auto _ : state) benchmark::DoNotOptimize(store->get_int(read_key));
}
BENCHMARK(BM_ReadInt);

// The baseline is the lookup the store made before: an ordered map of the same keys and values.
void BM_ReadInt_Baseline(benchmark::State& state) {
    std::map<std::string, std::variant<std::int32_t, float, std::string>, std::less<>> map;
    int n = 0;
    for (const std::string& k : game_like_keys()) map.emplace(k, ++n);
    const std::string_view key = read_key;
    for (auto _ : state) {
        auto it = map.find(key);
        const auto* v = it == map.end() ? nullptr : std::get_if<std::int32_t>(&it->second);
        benchmark::DoNotOptimize(v ? *v : 0);
    }
}
BENCHMARK(BM_ReadInt_Baseline);

// Each iteration writes a new value, so every write reaches SQLite.
void BM_WriteInt(benchmark::State& state) {
    auto [store, warning] = engine::PreferenceStore::open(bench_dir() / "write.db");
    if (!warning.empty()) state.SkipWithError(warning.c_str());
    std::int32_t v = 0;
    for (auto _ : state) store->set_int("cash", ++v);
}
BENCHMARK(BM_WriteInt)->UseRealTime();

// The baseline is one raw SQLite autocommit INSERT OR REPLACE through a prepared statement, with the
// same journal mode, sync level and checkpoint interval as the store (FULL: every write reaches the disk):
// the ratio is what the store adds to the bare write.
void BM_WriteInt_Baseline(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open((bench_dir() / "raw.db").c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA wal_autocheckpoint = 16;"
                 "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
                 " ival INTEGER, fval REAL, sval TEXT);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* put = nullptr;
    sqlite3_prepare_v2(
        db, "INSERT OR REPLACE INTO prefs(key, kind, ival, fval, sval) VALUES('cash', 0, ?1, NULL, NULL)", -1,
        &put, nullptr);
    std::int32_t v = 0;
    for (auto _ : state) {
        sqlite3_bind_int(put, 1, ++v);
        if (sqlite3_step(put) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_reset(put);
    }
    sqlite3_finalize(put);
    sqlite3_close(db);
}
BENCHMARK(BM_WriteInt_Baseline)->UseRealTime();

// What the disk itself costs: 4 KiB written over a block already in the file, then flushed to the
// device. No durable write can be cheaper than this one flush.
void BM_WriteInt_SyncFloor(benchmark::State& state) {
    const fs::path path = bench_dir() / "floor.bin";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        state.SkipWithError("cannot open the file");
        return;
    }
    std::vector<char> page(4096, 'x');
    constexpr int pages = 64;
    for (int i = 0; i < pages; ++i)
        (void)!::pwrite(fd, page.data(), page.size(), static_cast<off_t>(i) * 4096);
    ::fsync(fd);
    int i = 0;
    for (auto _ : state) {
        page[0] = static_cast<char>(i);
        if (::pwrite(fd, page.data(), page.size(), static_cast<off_t>(i++ % pages) * 4096) < 0 ||
            ::fdatasync(fd) != 0)
            state.SkipWithError("write failed");
    }
    ::close(fd);
}
BENCHMARK(BM_WriteInt_SyncFloor)->UseRealTime();

}  // namespace

HC_BENCH_GOAL({"preference read", "BM_ReadInt", "", 30, false, "ns"});
HC_BENCH_GOAL({"preference write, durable (wall time)", "BM_WriteInt/real_time", "", 1, false, "ms", true});

HC_BENCH_MAIN();
