#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace engine {

namespace prefs_detail {
class Database;
}

// A flat set of named int, float and string values that outlives the process. Reads are served from
// memory; every write that changes a value is committed to an SQLite file before it returns, so a
// killed process keeps every write that returned. Main thread only.
class PreferenceStore {
  public:
    struct OpenResult {
        std::unique_ptr<PreferenceStore> store;  // never null
        std::string warning;                     // empty unless the file was damaged or unusable
    };

    // Opens or creates the store at `file`, creating its directory. A damaged file is moved aside
    // (file.damaged-N) and a fresh store is opened with every value that could still be read; a
    // store that cannot be written falls back to memory, keeping what the file holds. Either case
    // is described in `warning`.
    static OpenResult open(const std::filesystem::path& file);
    static std::unique_ptr<PreferenceStore> in_memory();

    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // A key that is absent or holds another kind of value reads as `def`.
    int get_int(std::string_view key, int def = 0) const;
    float get_float(std::string_view key, float def = 0.f) const;
    std::string get_string(std::string_view key, std::string_view def = "") const;
    bool has_key(std::string_view key) const;

    // A write replaces whatever the key held, of any kind.
    void set_int(std::string_view key, std::int32_t v);
    void set_float(std::string_view key, float v);
    void set_string(std::string_view key, std::string_view v);
    void delete_all();

    // True while values exist that the file does not hold: the store fell back to memory, or a
    // write failed (a full disk). retry_saving() then tries to write them all again.
    bool saving_failed() const { return write_failing_ || (!db_ && !file_.empty()); }
    bool retry_saving();

    // Where a failed write, or saving working again, is reported (default: standard error).
    void set_reporter(std::function<void(const std::string&)> report) { report_ = std::move(report); }

    using Value = std::variant<std::int32_t, float, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;  // as the file holds them, in key order
    // Every key and value now held, in key order (a replay starts from them).
    Values snapshot() const { return ordered(); }

  private:
    // Reads look keys up by string_view without building a string.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };
    using Memory = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

    PreferenceStore(Values values, std::unique_ptr<prefs_detail::Database> db, std::filesystem::path file);
    void write(std::string_view key, Value v);
    void note_write(bool saved);
    void report(const std::string& message) const;

    Values ordered() const;

    Memory values_;
    std::unique_ptr<prefs_detail::Database> db_;  // null while memory-only
    std::filesystem::path file_;                  // empty for a store that never had a file
    bool write_failing_ = false;
    std::function<void(const std::string&)> report_;
};

}  // namespace engine
