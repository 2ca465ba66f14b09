/*
 * Keeps downloaded bodies as numbered files in one folder, with a JSON index that maps each
 * address to its version, file name and size. open must succeed before lookup and store do any
 * work; it loads the index into entries_ and then deletes files that no entry names. Changes go to
 * the map and the index before an old file is deleted, so files left over from an interruption are
 * unnamed and the next open clears them.
 */
#include "engine/net/download_cache.hpp"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/core/json_text.hpp"
#include "engine/net/atomic_file.hpp"

namespace engine {

namespace {

constexpr const char* index_name = "index.json";
constexpr const char* index_format = "herocity-cache";

// Entry files are "<n>.bundle"; anything else in the index is refused so a damaged or edited index
// can never point outside the cache folder.
bool is_entry_file_name(const std::string& name) {
    // The name needs 1 to 18 digits before the suffix: "7.bundle" passes, ".bundle" does not.
    // Eighteen digits always fit in 64 bits, so the later stoull cannot overflow.
    constexpr std::string_view suffix = ".bundle";
    if (name.size() <= suffix.size() || name.size() > suffix.size() + 18 || !name.ends_with(suffix))
        return false;
    for (std::size_t i = 0; i + suffix.size() < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return false;
    }
    return true;
}

}  // namespace

DownloadCache::DownloadCache(std::filesystem::path dir) : dir_(std::move(dir)) {}

// A folder failure leaves ready_ false, so a later call tries again. A damaged index is not fatal:
// the cache becomes ready and empty, with the reason left in error_.
bool DownloadCache::open() {
    if (ready_) return true;
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (ec || !std::filesystem::is_directory(dir_, ec)) {
        error_ = "cannot create download cache folder " + dir_.string() + (ec ? ": " + ec.message() : "");
        return false;
    }
    entries_.clear();
    next_file_ = 1;
    if (!read_index()) {
        std::filesystem::rename(dir_ / index_name, dir_ / "index.json.damaged", ec);
        // read_index adds entries as it goes, so a bad entry late in the list leaves earlier ones
        // in the map; they are dropped here.
        entries_.clear();
        next_file_ = 1;
    }
    remove_strays();
    ready_ = true;
    return true;
}

// A missing index counts as success with no entries, which is the normal state of a new folder.
// next_file_ is assigned only once the whole list has passed.
bool DownloadCache::read_index() {
    std::filesystem::path path = dir_ / index_name;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    auto bad = [&](const std::string& why) {
        error_ = "download cache index " + path.string() + " is damaged (" + why +
                 "); kept aside as index.json.damaged, cache emptied";
        return false;
    };
    nlohmann::json j;
    try {
        j = parse_json_text(text.str());
    } catch (const JsonTextError& e) {
        return bad(e.what());
    }
    const auto format = j.is_object() ? j.find("format") : j.end();
    if (!j.is_object() || format == j.end() || !format->is_string() || *format != index_format)
        return bad("not a cache index");
    if (!j.contains("next") || !j["next"].is_number_unsigned()) return bad("no \"next\" number");
    if (!j.contains("entries") || !j["entries"].is_array()) return bad("no \"entries\" list");
    std::uint64_t next = j["next"].get<std::uint64_t>();
    for (const auto& e : j["entries"]) {
        if (!e.is_object() || !e.contains("url") || !e["url"].is_string() || !e.contains("version") ||
            !e["version"].is_number_unsigned() || !e.contains("file") || !e["file"].is_string() ||
            !e.contains("bytes") || !e["bytes"].is_number_unsigned())
            return bad("malformed entry " + e.dump());
        Entry entry{e["version"].get<std::uint32_t>(), e["file"].get<std::string>(),
                    e["bytes"].get<std::uint64_t>()};
        if (!is_entry_file_name(entry.file)) return bad("bad file name " + entry.file);
        // Never hand out a file number that an entry already uses, whatever "next" says.
        next = std::max<std::uint64_t>(next, std::stoull(entry.file) + 1);
        // stoull above stops at the dot, so "12.bundle" gives 12 and raises next to at least 13.
        // emplace refuses a second entry for the same address.
        if (!entries_.emplace(e["url"].get<std::string>(), std::move(entry)).second)
            return bad("address listed twice");
    }
    next_file_ = next;
    return true;
}

bool DownloadCache::write_index(std::string* why) {
    nlohmann::json entries = nlohmann::json::array();
    for (const auto& [url, e] : entries_)
        entries.push_back({{"url", url}, {"version", e.version}, {"file", e.file}, {"bytes", e.bytes}});
    nlohmann::json j = {{"format", index_format}, {"next", next_file_}, {"entries", std::move(entries)}};
    return write_file_atomically(dir_ / index_name, j.dump(1), why);
}

// Depends on entries_ being up to date: with an empty map every numbered bundle file goes. Files
// with other names, such as the index and its damaged copy, are left alone.
void DownloadCache::remove_strays() {
    std::set<std::string> keep;
    for (const auto& [url, e] : entries_) keep.insert(e.file);
    std::error_code ec;
    // Paths are collected first so that the folder is not changed while it is being iterated.
    std::vector<std::filesystem::path> doomed;
    for (const auto& item : std::filesystem::directory_iterator(dir_, ec)) {
        std::string name = item.path().filename().string();
        bool ours = is_entry_file_name(name) || name.ends_with(".tmp");
        if (ours && !keep.contains(name)) doomed.push_back(item.path());
    }
    for (const auto& p : doomed) std::filesystem::remove(p, ec);
}

bool DownloadCache::contains(std::string_view url, std::uint32_t version) const {
    return lookup(url, version).has_value();
}

std::optional<std::filesystem::path> DownloadCache::lookup(std::string_view url,
                                                           std::uint32_t version) const {
    if (!ready_) return std::nullopt;
    auto it = entries_.find(url);
    // Only the exact version counts; an older or a newer one is a miss.
    if (it == entries_.end() || it->second.version != version) return std::nullopt;
    std::filesystem::path path = dir_ / it->second.file;
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    // A missing or cut-off file is a miss too. Size is the only thing compared, not content.
    if (ec || size != it->second.bytes) return std::nullopt;
    return path;
}

// Writes the body under a new number, then the index, and deletes the replaced file last. With
// next_file_ at 4 and the address held in 2.bundle, 4.bundle is written, the index names it with
// next 5, and then 2.bundle goes.
bool DownloadCache::store(const std::string& url, std::uint32_t version, std::string_view body) {
    if (!ready_) {
        error_ = "download cache is not ready";
        return false;
    }
    std::string file = std::to_string(next_file_) + ".bundle";
    std::string why;
    if (!write_file_atomically(dir_ / file, body, &why)) {
        error_ = "cannot store " + url + " in the download cache: " + why;
        return false;
    }
    std::optional<Entry> previous;
    if (auto it = entries_.find(url); it != entries_.end()) previous = it->second;
    entries_[url] = Entry{version, file, body.size()};
    // Raised before write_index because the index stores this value as "next".
    ++next_file_;
    std::error_code ec;
    if (!write_index(&why)) {
        error_ = "cannot store " + url + " in the download cache: " + why;
        // The index on disk still describes the old state, so the map is put back to match it and
        // the new file is removed.
        if (previous)
            entries_[url] = *previous;
        else
            entries_.erase(url);
        std::filesystem::remove(dir_ / file, ec);
        return false;
    }
    if (previous) std::filesystem::remove(dir_ / previous->file, ec);
    return true;
}

void DownloadCache::remove(std::string_view url) {
    auto it = entries_.find(url);
    if (it == entries_.end()) return;
    // Copied because erasing the entry destroys its string.
    std::string file = it->second.file;
    entries_.erase(it);
    std::string why;
    // The file is deleted even when this write fails. An index that still names it then leads to a
    // miss in lookup, as the file has no size to match.
    if (!write_index(&why)) error_ = "cannot update the download cache index: " + why;
    std::error_code ec;
    std::filesystem::remove(dir_ / file, ec);
}

void DownloadCache::clear() {
    if (!ready_) return;
    entries_.clear();
    std::string why;
    if (!write_index(&why)) error_ = "cannot update the download cache index: " + why;
    // With no entries left to keep, this deletes every numbered bundle file. Numbering carries on
    // from next_file_ rather than starting over.
    remove_strays();
}

}  // namespace engine
