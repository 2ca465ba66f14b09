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

constexpr const char* memory_only = "preferences are kept in memory only and will not be saved";

}  // namespace

PreferenceStore::PreferenceStore(Values values, std::unique_ptr<Database> db)
    : values_(std::move(values)), db_(std::move(db)) {}

PreferenceStore::~PreferenceStore() = default;

std::unique_ptr<PreferenceStore> PreferenceStore::in_memory() {
    return std::unique_ptr<PreferenceStore>(new PreferenceStore({}, nullptr));
}

PreferenceStore::OpenResult PreferenceStore::open(const fs::path& file) {
    auto make = [](Values values, std::unique_ptr<Database> db) {
        return std::unique_ptr<PreferenceStore>(new PreferenceStore(std::move(values), std::move(db)));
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
        case OpenFailure::unavailable:
            // Values that could still be read stay visible for this run.
            return {make(std::move(first.values), nullptr),
                    name + " cannot be used (" + first.reason + "); " + memory_only};
        case OpenFailure::damaged:
            break;
    }

    const prefs_detail::MovedAside moved = prefs_detail::move_aside(file);
    if (!moved.ok)
        return {make({}, nullptr), name + " is damaged (" + first.reason + ") and " + moved.error +
                                       "; it is left in place, and " + memory_only};

    std::string warning = name + " was damaged (" + first.reason + "); it was moved to '" +
                          moved.target.string() + "' and preferences start empty";
    Database::Opened fresh = Database::open(file);
    if (fresh.failure != OpenFailure::none)
        return {make({}, nullptr),
                warning + ", but a new file could not be created (" + fresh.reason + "), so " + memory_only};
    return {make({}, std::move(fresh.db)), std::move(warning)};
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
        std::fprintf(stderr, "preferences: could not save to '%s': %s\n", db_->path().c_str(),
                     db_->error().c_str());
    write_failing_ = !saved;
}

}  // namespace engine
