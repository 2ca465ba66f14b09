#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine::prefs_detail {

using Value = std::variant<std::int32_t, float, std::string>;
using Values = std::map<std::string, Value, std::less<>>;

enum class OpenFailure {
    none,
    damaged,      // the file is not a sound preference database: move it aside
    unavailable,  // the file or its directory cannot be used: leave everything as it is
};

// The SQLite file behind a preference store: one table, autocommitted writes through statements
// prepared once.
class Database {
  public:
    struct Opened {
        std::unique_ptr<Database> db;  // set when failure is none
        Values values;                 // what the file held, when it could be read
        bool values_read = false;
        // Keys whose rows could not be read; every other row is in `values`. A file with lost rows
        // is damaged (and moved aside), but what could be read is kept.
        std::vector<std::string> lost_keys;
        OpenFailure failure = OpenFailure::none;
        std::string reason;
    };
    static Opened open(const std::filesystem::path& file);
    // Reads the values of a store that cannot be opened for writing (a write-protected file or
    // directory), without writing to it. Never returns a database.
    static Opened read_only(const std::filesystem::path& file);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Each returns false when the write did not reach the file; error() then says why.
    bool put(std::string_view key, const Value& v);
    bool clear();
    // Makes the file hold exactly `values`, in one transaction.
    bool replace_all(const Values& values);
    std::string error() const;

    const std::filesystem::path& path() const { return path_; }

  private:
    explicit Database(std::filesystem::path path) : path_(std::move(path)) {}

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
    std::string error_;
};

}  // namespace engine::prefs_detail
