/*
 * Opens a bundle held in memory or on disk and keeps its files in a map by path. Opening has two
 * passes that share one reader: the first walks the archive, checking every entry's name, type and
 * size while unpacking it, and the second checks the manifest against what was unpacked. Each pass
 * returns an error text, empty on success, and the first error ends the opening with a null
 * bundle. After that the contents are not modified, so the lookups can hand out views into the
 * map.
 */
#include "engine/net/bundle.hpp"

#include <archive.h>
#include <archive_entry.h>

#include <atomic>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "engine/core/json_text.hpp"

namespace engine {

namespace {

constexpr std::string_view manifest_name = "manifest.json";
constexpr std::string_view format_name = "herocity-bundle";
constexpr int format_version = 1;

// Starts at 1. A number is taken as soon as opening begins, so a rejected bundle uses one up and
// ids can have gaps.
std::atomic<std::uint64_t> next_bundle_id{1};

// Lets a unique_ptr own the archive, so each early return in the reader frees it.
struct ArchiveCloser {
    void operator()(archive* a) const { archive_read_free(a); }
};

// Quotes a name for a message and writes control bytes as hex, so a newline in an entry name shows
// as \x0a and cannot break the log line. Bytes from 0x80 up pass unchanged, which keeps UTF-8
// names readable.
std::string shown(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        // Unsigned, because a negative char would pass the control test and index the hex table
        // wrongly.
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            static constexpr char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

std::string entry_kind(mode_t type) {
    switch (type) {
        case AE_IFLNK:
            return "a symbolic link";
        case AE_IFCHR:
            return "a character device";
        case AE_IFBLK:
            return "a block device";
        case AE_IFIFO:
            return "a named pipe";
        case AE_IFSOCK:
            return "a socket";
        default:
            return "not a regular file or folder";
    }
}

}  // namespace

// Judges the text alone and touches no file system. Both archive entries and manifest paths go
// through it, so the two can be compared as plain strings afterwards.
bool is_safe_bundle_path(std::string_view path, std::string* why) {
    auto fail = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (path.empty()) return fail("empty path");
    if (path.size() > 1024) return fail("path longer than 1024 bytes");
    if (path.front() == '/') return fail("absolute path");
    for (char c : path) {
        auto u = static_cast<unsigned char>(c);
        if (c == '\\') return fail("backslash in path");
        if (u < 0x20 || u == 0x7f) return fail("control character in path");
    }
    std::size_t start = 0;
    // Takes the path apart at each slash. "a/b" gives "a" and "b"; "a//b" and "a/" both give an
    // empty part and are refused, so a file has just one accepted spelling.
    while (true) {
        std::size_t slash = path.find('/', start);
        std::string_view part =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty()) return fail("empty path component");
        if (part == "..") return fail("\"..\" component");
        if (part == ".") return fail("\".\" component");
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

// State shared by the two passes over one bundle. It sits outside the unnamed namespace because
// Bundle names it as a friend, which is what lets it fill the private members. The limits are held
// by reference and must outlive the reader.
struct bundle_reader {
    const BundleLimits& limits;
    std::shared_ptr<Bundle> bundle;
    std::string manifest_text;
    bool have_manifest = false;
    std::set<std::string, std::less<>> folders;

    std::string read_archive(std::string_view bytes) {
        if (bytes.empty()) return "empty bundle";
        if (bytes.size() > limits.max_archive_bytes)
            return "bundle of " + std::to_string(bytes.size()) + " bytes is over the limit of " +
                   std::to_string(limits.max_archive_bytes);

        std::unique_ptr<archive, ArchiveCloser> a(archive_read_new());
        // Only gzip and tar are enabled, so libarchive refuses other compressions and formats;
        // plain tar needs no filter.
        archive_read_support_filter_gzip(a.get());
        archive_read_support_format_tar(a.get());
        if (archive_read_open_memory(a.get(), bytes.data(), bytes.size()) != ARCHIVE_OK)
            return std::string("not a tar archive: ") + error_of(a.get());

        std::size_t entries = 0;
        std::vector<char> buffer(64 * 1024);
        while (true) {
            archive_entry* entry = nullptr;
            int r = archive_read_next_header(a.get(), &entry);
            if (r == ARCHIVE_EOF) break;
            if (r != ARCHIVE_OK) return std::string("damaged archive: ") + error_of(a.get());
            // Counts every header, folders included, so an archive of nothing but folders is
            // bounded too.
            if (++entries > limits.max_entries)
                return "more than " + std::to_string(limits.max_entries) + " entries";

            const char* raw = archive_entry_pathname(entry);
            std::string name = raw ? raw : "";
            while (name.starts_with("./")) name.erase(0, 2);
            mode_t type = archive_entry_filetype(entry);
            bool folder = type == AE_IFDIR;
            if (folder) {
                while (!name.empty() && name.back() == '/') name.pop_back();
                // The root folder itself, stored as "./" or ".", has no name left to check and is
                // passed over.
                if (name.empty() || name == ".") continue;
            }
            std::string why;
            if (!is_safe_bundle_path(name, &why)) return "entry " + shown(raw ? raw : "") + ": " + why;
            // Tar keeps a hard link's target apart from the file type, so the type check below
            // would not be enough to catch one.
            if (archive_entry_hardlink(entry)) return "entry " + shown(name) + " is a hard link";
            if (folder) {
                // Kept only so the manifest check can say that a listed path is a folder instead
                // of calling it absent.
                folders.insert(name);
                continue;
            }
            if (type != AE_IFREG) return "entry " + shown(name) + " is " + entry_kind(type);

            bool is_manifest = name == manifest_name;
            // The manifest is not stored in files_, so its repeat needs a flag of its own. Names
            // are compared after "./" is dropped, so "./a" and "a" count as duplicates.
            if ((is_manifest && have_manifest) || bundle->files_.contains(name))
                return "duplicate entry " + shown(name);
            std::uint64_t cap = is_manifest ? limits.max_manifest_bytes : limits.max_entry_bytes;
            // Tested before the cast below, which would turn a negative size into a huge unsigned
            // one and give a misleading message.
            if (archive_entry_size_is_set(entry) && archive_entry_size(entry) < 0)
                return "entry " + shown(name) + " has a negative size";
            // A declared size over the cap is refused before any of the entry's data is read. The
            // loop below checks again by what actually arrives, since the size may be unset.
            if (archive_entry_size_is_set(entry) &&
                static_cast<std::uint64_t>(archive_entry_size(entry)) > cap)
                return "entry " + shown(name) + " of " + std::to_string(archive_entry_size(entry)) +
                       " bytes is over the limit of " + std::to_string(cap);

            std::string data;
            while (true) {
                la_ssize_t n = archive_read_data(a.get(), buffer.data(), buffer.size());
                if (n == 0) break;
                if (n < 0) return "entry " + shown(name) + " is damaged: " + error_of(a.get());
                data.append(buffer.data(), static_cast<std::size_t>(n));
                // Checked after each block, so the string passes the cap by at most one 64 KiB
                // buffer before reading stops.
                if (data.size() > cap)
                    return "entry " + shown(name) + " is over the limit of " + std::to_string(cap) + " bytes";
                // The total grows only when an entry is complete, so the part read so far is added
                // here. With the default 96 MiB and 90 MiB already stored, the next entry fails
                // once it passes 6 MiB. The manifest has its own cap and does not count.
                if (!is_manifest && bundle->total_bytes_ + data.size() > limits.max_total_bytes)
                    return "bundle contents are over the limit of " + std::to_string(limits.max_total_bytes) +
                           " bytes";
            }
            if (is_manifest) {
                manifest_text = std::move(data);
                have_manifest = true;
            } else {
                // The size is added before the move, which leaves data without its contents.
                bundle->total_bytes_ += data.size();
                bundle->files_.emplace(std::move(name), std::move(data));
            }
        }
        return {};
    }

    // Needs a finished read_archive, since it compares the manifest with files_ and folders. The
    // scene and path lists are filled only after every check has passed.
    std::string read_manifest() {
        if (!have_manifest) return "no manifest.json at the root of the bundle";
        nlohmann::json m;
        try {
            m = parse_json_text(manifest_text);
        } catch (const JsonTextError& e) {
            return std::string("manifest.json is ") + e.what();
        }
        if (!m.is_object()) return "manifest.json: not an object";
        // Unknown keys are refused, so a misspelt key gives an error rather than being ignored.
        for (const auto& [key, value] : m.items()) {
            if (key != "format" && key != "version" && key != "scenes" && key != "files")
                return "manifest.json: unknown key " + shown(key);
        }
        auto format = m.find("format");
        if (format == m.end() || !format->is_string() || *format != format_name)
            return "manifest.json: \"format\" must be \"" + std::string(format_name) + "\"";
        auto version = m.find("version");
        // The JSON type matters: 1 is accepted, while 1.0 is a floating-point number and is
        // refused.
        if (version == m.end() || !version->is_number_integer())
            return "manifest.json: \"version\" must be an integer";
        if (*version != format_version) return "manifest.json: unsupported bundle version " + version->dump();

        std::vector<std::string> files;
        if (std::string e = string_list(m, "files", files); !e.empty()) return e;
        std::set<std::string, std::less<>> listed;
        for (const std::string& f : files) {
            if (f == manifest_name) return "manifest.json: \"files\" names manifest.json itself";
            if (!listed.insert(f).second) return "manifest.json: \"files\" names " + shown(f) + " twice";
            if (!bundle->files_.contains(f)) {
                if (folders.contains(f)) return "manifest.json: " + shown(f) + " is a folder, not a file";
                return "manifest.json names " + shown(f) + " which is not in the bundle";
            }
        }
        // The loop above showed that each listed file is in the archive; this one shows the
        // reverse, so the two sets are equal.
        for (const auto& [path, data] : bundle->files_) {
            if (!listed.contains(path)) return "entry " + shown(path) + " is not listed in manifest.json";
        }

        std::vector<std::string> scenes;
        if (std::string e = string_list(m, "scenes", scenes); !e.empty()) return e;
        std::set<std::string, std::less<>> seen;
        // The vector keeps the manifest's order, which is the load order; the set only detects
        // repeats.
        for (const std::string& s : scenes) {
            if (!seen.insert(s).second) return "manifest.json: \"scenes\" names " + shown(s) + " twice";
            if (!listed.contains(s))
                return "manifest.json: scene " + shown(s) + " is not among the bundle's files";
        }
        bundle->scenes_ = std::move(scenes);
        bundle->paths_.reserve(bundle->files_.size());
        // The map iterates in key order, so the paths come out sorted without a separate sort.
        for (const auto& [path, data] : bundle->files_) bundle->paths_.push_back(path);
        return {};
    }

    // Appends the checked paths under a required key to out. An empty list is valid, and for
    // "scenes" it means a bundle without scenes. On an error out may hold the paths before the bad
    // one, so callers return at once.
    static std::string string_list(const nlohmann::json& m, const char* key, std::vector<std::string>& out) {
        auto it = m.find(key);
        if (it == m.end() || !it->is_array())
            return std::string("manifest.json: \"") + key + "\" must be a list of paths";
        for (const auto& v : *it) {
            if (!v.is_string())
                return std::string("manifest.json: \"") + key + "\" holds a non-string " + v.dump();
            std::string path = v.get<std::string>();
            std::string why;
            if (!is_safe_bundle_path(path, &why))
                return std::string("manifest.json: \"") + key + "\" entry " + shown(path) + ": " + why;
            out.push_back(std::move(path));
        }
        return {};
    }

    static std::string error_of(archive* a) {
        const char* e = archive_error_string(a);
        // libarchive gives a null pointer when it has no text, and a std::string must not be built
        // from that.
        return e ? e : "unknown archive error";
    }
};

Bundle::Bundle() : id_(next_bundle_id.fetch_add(1)) {}

BundleResult Bundle::open_memory(std::string_view bytes, const BundleLimits& limits) {
    // The constructor is private, so make_shared cannot reach it and the bundle is made with new.
    bundle_reader reader{limits, std::shared_ptr<Bundle>(new Bundle()), {}, false, {}};
    std::string error = reader.read_archive(bytes);
    // The manifest is examined only when the archive was read to its end; otherwise the first
    // error would be overwritten.
    if (error.empty()) error = reader.read_manifest();
    if (!error.empty()) return {nullptr, "bad bundle: " + error};
    return {std::move(reader.bundle), {}};
}

BundleResult Bundle::open_file(const std::filesystem::path& path, const BundleLimits& limits) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) return {nullptr, "cannot read bundle " + path.string() + ": " + ec.message()};
    // Compared before the buffer is allocated, so an oversized file costs no memory.
    if (size > limits.max_archive_bytes)
        return {nullptr, "bundle " + path.string() + " of " + std::to_string(size) +
                             " bytes is over the limit of " + std::to_string(limits.max_archive_bytes)};
    std::ifstream in(path, std::ios::binary);
    std::string bytes(size, '\0');
    // A stream that failed to open also fails here, so one test covers opening and a short read.
    // An empty file passes and is refused by open_memory.
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size)))
        return {nullptr, "cannot read bundle " + path.string()};
    // The bundle holds its own copies of the contents, so the local buffer may go when this
    // returns.
    BundleResult r = open_memory(bytes, limits);
    if (!r.ok()) r.error = path.string() + ": " + r.error;
    return r;
}

std::string Bundle::scene_name(std::size_t i) const {
    if (i >= scenes_.size())
        throw std::out_of_range("bundle has " + std::to_string(scenes_.size()) + " scenes, no scene " +
                                std::to_string(i));
    // Only the last extension is dropped: "scenes/a.b.json" gives "a.b".
    return std::filesystem::path(scenes_[i]).stem().string();
}

// The map's transparent comparison looks the view up without building a string. Paths must match
// exactly, with no "./" in front. An empty file gives an empty view, while an absent one gives
// nullopt.
std::optional<std::string_view> Bundle::read(std::string_view relative_path) const {
    auto it = files_.find(relative_path);
    if (it == files_.end()) return std::nullopt;
    return std::string_view(it->second);
}

bool Bundle::contains(std::string_view relative_path) const {
    return files_.find(relative_path) != files_.end();
}

}  // namespace engine
