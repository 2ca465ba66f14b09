#include "engine/prefs/preference_store.hpp"

#include <bit>
#include <cstdio>
#include <system_error>

#include "engine/prefs/damaged_file.hpp"
#include "engine/prefs/prefs_database.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;
using prefs_detail::Database;
using prefs_detail::OpenFailure;

bool same_value(const prefs_detail::Value& a, const prefs_detail::Value& b) {
    if (a.index() != b.index()) return false;
    // Floats compare by bits: NaN equals itself and -0 differs from +0, as the file sees them.
    if (const auto* f = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

constexpr const char* memory_only =
    "preferences are kept in memory only for now; saving is tried again while the game runs";

std::string count_of(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " preference" : " preferences");
}

}  // namespace

PreferenceStore::PreferenceStore(Values values, std::unique_ptr<Database> db, fs::path file)
    : values_(std::make_move_iterator(values.begin()), std::make_move_iterator(values.end())),
      db_(std::move(db)),
      file_(std::move(file)) {}

PreferenceStore::Values PreferenceStore::ordered() const {
    return Values(values_.begin(), values_.end());
}

PreferenceStore::~PreferenceStore() = default;

std::unique_ptr<PreferenceStore> PreferenceStore::in_memory() {
    return std::unique_ptr<PreferenceStore>(new PreferenceStore({}, nullptr, {}));
}

PreferenceStore::OpenResult PreferenceStore::open(const fs::path& file) {
    auto make = [&file](Values values, std::unique_ptr<Database> db) {
        return std::unique_ptr<PreferenceStore>(new PreferenceStore(std::move(values), std::move(db), file));
    };
    const std::string name = "preference file '" + file.string() + "'";

    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec)
        return {make({}, nullptr),
                "could not create the directory of the " + name + " (" + ec.message() + "); " + memory_only};

    Database::Opened first = Database::open(file);
    switch (first.failure) {
        case OpenFailure::none:
            return {make(std::move(first.values), std::move(first.db)), ""};
        case OpenFailure::unavailable: {
            // What the file holds stays visible for this run, read without writing anything when
            // the file or its directory is write-protected.
            if (!first.values_read) {
                Database::Opened read = Database::read_only(file);
                if (read.values_read) first.values = std::move(read.values);
            }
            const std::string kept =
                first.values.empty() ? "" : "the " + count_of(first.values.size()) + " it holds are kept; ";
            return {make(std::move(first.values), nullptr),
                    name + " cannot be written (" + first.reason + "); " + kept + memory_only};
        }
        case OpenFailure::damaged:
            break;
    }

    const prefs_detail::MovedAside moved = prefs_detail::move_aside(file);
    if (!moved.ok)
        return {make({}, nullptr), name + " is damaged (" + first.reason + ") and " + moved.error +
                                       "; it is left in place, and " + memory_only};

    // Rows that could be read survive the damage of others: the player keeps his progress but for
    // the keys named in the warning.
    Values salvaged = std::move(first.values);
    std::string warning = name + " was damaged (" + first.reason + "); it was moved to '" +
                          moved.target.string() + "' and " +
                          (salvaged.empty() ? "preferences start empty"
                                            : "the other " + count_of(salvaged.size()) + " were kept");
    Database::Opened fresh = Database::open(file);
    if (fresh.failure != OpenFailure::none)
        return {make(std::move(salvaged), nullptr),
                warning + ", but a new file could not be created (" + fresh.reason + "), so " + memory_only};
    auto store = make(std::move(salvaged), std::move(fresh.db));
    if (!store->values_.empty() && !store->db_->replace_all(store->ordered())) {
        store->write_failing_ = true;
        warning += ", but they could not be written to the new file (" + store->db_->error() + ")";
    }
    return {std::move(store), std::move(warning)};
}

bool PreferenceStore::retry_saving() {
    if (!saving_failed()) return true;
    if (!db_) {
        Database::Opened opened = Database::open(file_);
        // Only a sound, writable file is taken over; anything else waits for the next try.
        if (opened.failure != OpenFailure::none) return false;
        db_ = std::move(opened.db);
    }
    if (!db_->replace_all(ordered())) {
        write_failing_ = true;
        return false;
    }
    write_failing_ = false;
    report("preferences: saved again to '" + file_.string() + "'");
    return true;
}

void PreferenceStore::report(const std::string& message) const {
    if (report_)
        report_(message);
    else
        std::fprintf(stderr, "%s\n", message.c_str());
}

int PreferenceStore::get_int(std::string_view key, int def) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return def;
    const auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : def;
}

float PreferenceStore::get_float(std::string_view key, float def) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return def;
    const auto* v = std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string PreferenceStore::get_string(std::string_view key, std::string_view def) const {
    const auto it = values_.find(key);
    const std::string* v = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
    return v ? *v : std::string(def);
}

bool PreferenceStore::has_key(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void PreferenceStore::set_int(std::string_view key, std::int32_t v) {
    write(key, Value(v));
}

void PreferenceStore::set_float(std::string_view key, float v) {
    write(key, Value(v));
}

void PreferenceStore::set_string(std::string_view key, std::string_view v) {
    const auto it = values_.find(key);
    const std::string* held = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
    if (held && *held == v && !write_failing_) return;  // skip building the string for an unchanged write
    write(key, Value(std::in_place_type<std::string>, v));
}

void PreferenceStore::write(std::string_view key, Value v) {
    auto it = values_.find(key);
    // Memory mirrors the file, so an unchanged value needs no SQL, unless writes have been failing.
    if (it != values_.end() && same_value(it->second, v) && !write_failing_) return;
    if (db_) note_write(db_->put(key, v));
    if (it != values_.end())
        it->second = std::move(v);
    else
        values_.emplace(std::string(key), std::move(v));
}

void PreferenceStore::delete_all() {
    if (values_.empty() && !write_failing_) return;
    if (db_) note_write(db_->clear());
    values_.clear();
}

// The game keeps running on a failed write (the value still reads back in this run); the failure is
// reported once until writes succeed again.
void PreferenceStore::note_write(bool saved) {
    if (!saved && !write_failing_)
        report("preferences: could not save to '" + db_->path().string() + "': " + db_->error() +
               "; the game keeps the values and tries again");
    // A failed write stays failing until a retry has written everything: a later write that
    // succeeds does not bring back the one that was lost.
    if (!saved) write_failing_ = true;
}

}  // namespace engine
