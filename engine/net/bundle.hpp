#pragma once
// A bundle is a tar archive, plain or gzip-compressed, that carries scenes with their templates and
// assets. At its root sits manifest.json:
//
//   {"format": "herocity-bundle", "version": 1,
//    "scenes": ["scenes/Level9.json"],
//    "files": ["anim/hero.json", "scenes/Level9.json", "templates/Thug.json"]}
//
// "files" names every file of the archive except the manifest, and nothing else; "scenes" names the
// scene files, in load order, each of which is also in "files". Paths are relative to the content
// root, separated by '/'. A bundle comes from outside, so opening one rejects, with a message naming
// the entry: absolute paths, "." or ".." components, empty components, backslashes and control
// characters; links, devices and anything else that is not a file or a folder; duplicate entries;
// an entry or a total over the size limits; a missing or malformed manifest; a manifest naming a file
// the archive lacks, or an archive file the manifest does not name. A leading "./" on entry names is
// accepted and dropped. See engine/net/BUNDLE_FORMAT.md.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What a bundle may unpack to; reading stops as soon as a limit would be passed, before the data is
// inflated. A level bundle of the game unpacks to a few megabytes.
struct BundleLimits {
    std::uint64_t max_entry_bytes = 32ull << 20;
    std::uint64_t max_total_bytes = 96ull << 20;
    std::uint64_t max_manifest_bytes = 1ull << 20;
    std::size_t max_entries = 20000;
    std::uint64_t max_archive_bytes = 512ull << 20;
};

class Bundle;

struct BundleResult {
    std::shared_ptr<Bundle> bundle;  // null when the bundle was rejected
    std::string error;               // why it was rejected; empty on success
    bool ok() const { return bundle != nullptr; }
};

class Bundle {
  public:
    static BundleResult open_memory(std::string_view bytes, const BundleLimits& limits = {});
    static BundleResult open_file(const std::filesystem::path& path, const BundleLimits& limits = {});

    // Unique within the process, never reused: the scene layer tags what it loads from a bundle
    // with this id so it can unload exactly those objects.
    std::uint64_t id() const { return id_; }

    const std::vector<std::string>& scene_paths() const { return scenes_; }
    bool is_scene_bundle() const { return !scenes_.empty(); }
    // File name of scene i without folder and extension: "scenes/Level9.json" gives "Level9".
    // Throws std::out_of_range when i is not a scene index.
    std::string scene_name(std::size_t i) const;

    // Contents of a file by its content-relative path ("templates/Thug.json"); the view lives as
    // long as the bundle.
    std::optional<std::string_view> read(std::string_view relative_path) const;
    bool contains(std::string_view relative_path) const;
    // Every file path, sorted; the manifest is not among them.
    const std::vector<std::string>& file_paths() const { return paths_; }
    std::uint64_t total_bytes() const { return total_bytes_; }

    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

  private:
    Bundle();

    std::uint64_t id_;
    std::vector<std::string> scenes_;
    std::vector<std::string> paths_;
    std::map<std::string, std::string, std::less<>> files_;
    std::uint64_t total_bytes_ = 0;

    friend struct bundle_reader;
};

// Checks one content-relative path against the rules above; on failure returns false and, when
// `why` is given, says what is wrong with it.
bool is_safe_bundle_path(std::string_view path, std::string* why = nullptr);

}  // namespace engine
