#include "engine/prefs/prefs_database.hpp"

#include <sqlite3.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace engine::prefs_detail {
namespace {

namespace fs = std::filesystem;

// "HCPF" in the file header tells our files from other SQLite databases at the same path.
constexpr int application_id = 0x48435046;
constexpr int busy_timeout_ms = 2000;

enum Kind : int { kind_int = 0, kind_float = 1, kind_string = 2 };

// A float is stored as its 32-bit pattern in ival: a REAL column would turn NaN into NULL and may
// store -0.0 as the integer 0. fval mirrors it for people reading the file and is never read back.
constexpr const char* create_sql =
    "BEGIN IMMEDIATE;"
    "PRAGMA application_id = 1212371014;"
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL CHECK(kind IN (0, 1, 2)), ival INTEGER, fval REAL, sval TEXT);"
    "COMMIT;";
static_assert(application_id == 1212371014);

struct Column {
    std::string_view name;
    std::string_view type;
    int pk;
};
constexpr Column expected_columns[] = {
    {"key", "TEXT", 1},  {"kind", "INTEGER", 0}, {"ival", "INTEGER", 0},
    {"fval", "REAL", 0}, {"sval", "TEXT", 0},
};

class Statement {
  public:
    Statement(sqlite3* db, const char* sql) : rc_(sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr)) {}
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // SQLITE_ROW, SQLITE_DONE or an error code (including a failed prepare).
    int step() { return rc_ == SQLITE_OK ? sqlite3_step(stmt_) : rc_; }
    sqlite3_stmt* get() const { return stmt_; }

    std::string_view text(int col) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        return p ? std::string_view(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, col)))
                 : std::string_view();
    }

  private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_;
};

bool is_damage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

OpenFailure failure_for(int rc) {
    return is_damage(rc) ? OpenFailure::damaged : OpenFailure::unavailable;
}

std::string describe(sqlite3* db, int rc) {
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const int os_error = db ? sqlite3_system_errno(db) : 0;
    if ((rc & 0xff) == SQLITE_CANTOPEN && os_error != 0)
        msg += std::string(" (") + std::strerror(os_error) + ")";
    return msg;
}

std::string quoted(std::string_view s) {
    return "'" + std::string(s) + "'";
}

bool fits_int32(sqlite3_int64 v) {
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

// Text bound from a string_view: an empty view may have a null pointer, which SQLite would bind as NULL.
int bind_text(sqlite3_stmt* s, int param, std::string_view v) {
    return sqlite3_bind_text(s, param, v.empty() ? "" : v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
}

// An empty file counts as a new database; SQLite treats it the same way.
bool has_sqlite_header(const fs::path& file) {
    static constexpr char magic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                       'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return true;  // unreadable: let SQLite report why
    char head[sizeof magic];
    const size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return n == 0 || (n == sizeof magic && std::memcmp(head, magic, sizeof magic) == 0);
}

// Reads every row of the prefs table into out.values; a row that cannot be read as its kind goes
// to out.lost_keys instead. Returns SQLITE_DONE or the error that stopped the scan.
int read_rows(sqlite3* db, Database::Opened& out) {
    Statement rows(db, "SELECT key, kind, ival, sval FROM prefs");
    int rc;
    while ((rc = rows.step()) == SQLITE_ROW) {
        sqlite3_stmt* r = rows.get();
        const std::string_view key = rows.text(0);
        const sqlite3_int64 ival = sqlite3_column_int64(r, 2);
        const bool ival_ok = sqlite3_column_type(r, 2) == SQLITE_INTEGER && fits_int32(ival);
        bool row_ok = sqlite3_column_type(r, 0) == SQLITE_TEXT;
        Value v;
        switch (sqlite3_column_int(r, 1)) {
            case kind_int:
                row_ok = row_ok && ival_ok;
                v = static_cast<std::int32_t>(ival);
                break;
            case kind_float:
                row_ok = row_ok && ival_ok;
                v = std::bit_cast<float>(static_cast<std::int32_t>(ival));
                break;
            case kind_string:
                row_ok = row_ok && sqlite3_column_type(r, 3) == SQLITE_TEXT;
                v = std::string(rows.text(3));
                break;
            default:
                row_ok = false;
        }
        if (row_ok)
            out.values.emplace(std::string(key), std::move(v));
        else
            out.lost_keys.emplace_back(key);
    }
    return rc;
}

std::string lost_keys_reason(const std::vector<std::string>& keys) {
    std::string list;
    for (const std::string& k : keys) list += (list.empty() ? "'" : ", '") + k + "'";
    return (keys.size() == 1 ? "key " + list + " holds an unreadable value"
                             : "keys " + list + " hold unreadable values");
}

}  // namespace

Database::Opened Database::read_only(const fs::path& file) {
    Opened out;
    out.failure = OpenFailure::unavailable;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec) || !has_sqlite_header(file)) return out;
    // mode=ro still reads a write-ahead log left by a killed run, but needs its shared-memory file;
    // immutable needs nothing written at all but does not see such a log.
    const std::string uri_base = "file:" + file.string();
    for (const char* query : {"?mode=ro", "?immutable=1"}) {
        sqlite3* db = nullptr;
        const std::string uri = uri_base + query;
        int rc = sqlite3_open_v2(uri.c_str(), &db,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(db, 1);
            Opened attempt;
            attempt.failure = OpenFailure::unavailable;
            rc = read_rows(db, attempt);
            if (rc == SQLITE_DONE) {
                attempt.values_read = true;
                sqlite3_close(db);
                return attempt;
            }
        }
        sqlite3_close(db);
    }
    return out;
}

Database::Opened Database::open(const fs::path& file) {
    Opened out;
    std::unique_ptr<Database> d(new Database(file));
    auto fail = [&out](OpenFailure f, std::string reason) {
        out.failure = f;
        out.reason = std::move(reason);
        return std::move(out);
    };

    std::error_code ec;
    const fs::file_status st = fs::status(file, ec);
    if (!ec && fs::exists(st) && !fs::is_regular_file(st))
        return fail(OpenFailure::unavailable, "it is not a regular file");
    // Checked before SQLite sees the file: given a log beside it, SQLite would start recovering that
    // log into the shared-memory index even when the file itself is no database.
    if (!ec && fs::is_regular_file(st) && !has_sqlite_header(file))
        return fail(OpenFailure::damaged, "it is not an SQLite database");

    int rc = sqlite3_open_v2(file.c_str(), &d->db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return fail(OpenFailure::unavailable, describe(d->db_, rc));
    sqlite3* db = d->db_;
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busy_timeout_ms);
    // Until the file has passed every check, closing must not checkpoint a write-ahead log into it:
    // a damaged file is moved aside exactly as it was found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    int app_id = 0;
    {
        Statement q(db, "PRAGMA application_id");
        rc = q.step();
        if (rc != SQLITE_ROW) return fail(failure_for(rc), describe(db, rc));
        app_id = sqlite3_column_int(q.get(), 0);
    }
    {
        Statement q(db, "PRAGMA quick_check");
        rc = q.step();
        if (rc != SQLITE_ROW) return fail(failure_for(rc), describe(db, rc));
        if (q.text(0) != "ok")
            return fail(OpenFailure::damaged, "quick check failed: " + std::string(q.text(0)));
    }

    std::vector<std::string> objects;  // everything in the schema except SQLite's own entries
    bool only_prefs_table = true;
    {
        Statement q(db,
                    "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER "
                    "BY name");
        while ((rc = q.step()) == SQLITE_ROW) {
            only_prefs_table = only_prefs_table && q.text(0) == "table" && q.text(1) == "prefs";
            objects.emplace_back(std::string(q.text(0)) + " " + quoted(q.text(1)));
        }
        if (rc != SQLITE_DONE) return fail(failure_for(rc), describe(db, rc));
    }
    auto schema_list = [&objects] {
        std::string s;
        for (const std::string& o : objects) s += (s.empty() ? "" : ", ") + o;
        return s;
    };

    const bool fresh = objects.empty() && (app_id == 0 || app_id == application_id);
    if (!fresh) {
        if (app_id != application_id)
            return fail(OpenFailure::damaged, "it is not a preference file: application id " +
                                                  std::to_string(app_id) +
                                                  (objects.empty() ? "" : ", holds " + schema_list()));
        if (!only_prefs_table) return fail(OpenFailure::damaged, "unexpected schema: " + schema_list());

        Statement q(db, "PRAGMA table_info(prefs)");
        size_t n = 0;
        bool columns_match = true;
        while ((rc = q.step()) == SQLITE_ROW) {
            columns_match = columns_match && n < std::size(expected_columns) &&
                            q.text(1) == expected_columns[n].name && q.text(2) == expected_columns[n].type &&
                            sqlite3_column_int(q.get(), 5) == expected_columns[n].pk;
            ++n;
        }
        if (rc != SQLITE_DONE) return fail(failure_for(rc), describe(db, rc));
        if (!columns_match || n != std::size(expected_columns))
            return fail(OpenFailure::damaged, "table 'prefs' has unexpected columns");

        rc = read_rows(db, out);
        if (rc != SQLITE_DONE) return fail(failure_for(rc), describe(db, rc));
        if (!out.lost_keys.empty()) {
            out.values_read = true;
            return fail(OpenFailure::damaged, lost_keys_reason(out.lost_keys));
        }
    }
    out.values_read = true;
    // SQLite quietly opens a write-protected file read-only; every write would then fail.
    if (sqlite3_db_readonly(db, "main") == 1) return fail(OpenFailure::unavailable, "the file is read-only");

    {
        Statement q(db, "PRAGMA journal_mode = WAL");
        rc = q.step();
        if (rc != SQLITE_ROW) return fail(failure_for(rc), describe(db, rc));
        if (q.text(0) != "wal")
            return fail(OpenFailure::unavailable, "write-ahead logging could not be switched on");
    }
    // FULL: each commit's log is synced before the write returns, so an acknowledged write survives a
    // power cut as well as a killed process. The store skips writes of unchanged values, which keeps
    // the per-frame flag writers from syncing every frame.
    rc = sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(failure_for(rc), describe(db, rc));
    // The sync is cheap only while the log is written over in place: a sync that must also record a
    // grown file waits for the file system's journal (several milliseconds). So the log is folded
    // into the file every few writes and starts again from its top, and it is kept, at its size,
    // when the store closes, so the next session writes over it too.
    rc = sqlite3_exec(db, "PRAGMA wal_autocheckpoint = 16", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(failure_for(rc), describe(db, rc));
    int persist_wal = 1;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist_wal);

    // Creating the table, or else taking and releasing the write lock, proves the file writable now
    // rather than on the first write.
    rc = sqlite3_exec(db, fresh ? create_sql : "BEGIN IMMEDIATE; COMMIT;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        std::string reason = describe(db, rc);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return fail(OpenFailure::unavailable, std::move(reason));
    }

    rc = sqlite3_prepare_v3(
        db, "INSERT OR REPLACE INTO prefs(key, kind, ival, fval, sval) VALUES(?1, ?2, ?3, ?4, ?5)", -1,
        SQLITE_PREPARE_PERSISTENT, &d->put_, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v3(db, "DELETE FROM prefs", -1, SQLITE_PREPARE_PERSISTENT, &d->clear_, nullptr);
    if (rc != SQLITE_OK) return fail(failure_for(rc), describe(db, rc));

    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    out.db = std::move(d);
    return out;
}

Database::~Database() {
    sqlite3_finalize(put_);
    sqlite3_finalize(clear_);
    sqlite3_close(db_);
}

bool Database::put(std::string_view key, const Value& v) {
    sqlite3_stmt* s = put_;
    bind_text(s, 1, key);
    if (const auto* i = std::get_if<std::int32_t>(&v)) {
        sqlite3_bind_int(s, 2, kind_int);
        sqlite3_bind_int(s, 3, *i);
        sqlite3_bind_null(s, 4);
        sqlite3_bind_null(s, 5);
    } else if (const auto* f = std::get_if<float>(&v)) {
        sqlite3_bind_int(s, 2, kind_float);
        sqlite3_bind_int(s, 3, std::bit_cast<std::int32_t>(*f));
        sqlite3_bind_double(s, 4, *f);
        sqlite3_bind_null(s, 5);
    } else {
        sqlite3_bind_int(s, 2, kind_string);
        sqlite3_bind_null(s, 3);
        sqlite3_bind_null(s, 4);
        bind_text(s, 5, std::get<std::string>(v));
    }
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) error_ = describe(db_, rc);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);  // the bound text belongs to the caller
    return rc == SQLITE_DONE;
}

bool Database::clear() {
    const int rc = sqlite3_step(clear_);
    if (rc != SQLITE_DONE) error_ = describe(db_, rc);
    sqlite3_reset(clear_);
    return rc == SQLITE_DONE;
}

bool Database::replace_all(const Values& values) {
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    bool ok = rc == SQLITE_OK && clear();
    for (auto it = values.begin(); ok && it != values.end(); ++it) ok = put(it->first, it->second);
    if (ok) {
        rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        ok = rc == SQLITE_OK;
    }
    if (!ok) {
        if (error_.empty() || rc != SQLITE_OK) error_ = describe(db_, rc);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return ok;
}

std::string Database::error() const {
    return error_;
}

}  // namespace engine::prefs_detail
