#pragma once
// The versioned download cache: one entry per address, holding the body of the last complete
// download at one version. On disk it is a folder with index.json and one "<n>.bundle" file per entry;
// every file is written to a temporary name and renamed into place, so a crash leaves either the old
// state or the new one. A damaged index is kept aside as index.json.damaged and the cache starts
// empty; leftover files the index does not name are removed when the cache opens.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class DownloadCache {
  public:
    explicit DownloadCache(std::filesystem::path dir);

    // Creates the folder and reads the index; true once the cache is usable. Safe to call again after
    // a failure (a folder that could not be created yet).
    bool open();
    bool ready() const { return ready_; }
    const std::filesystem::path& dir() const { return dir_; }
    // The last problem met (damaged index, failed write); empty when there was none.
    const std::string& error() const { return error_; }

    bool contains(std::string_view url, std::uint32_t version) const;
    // The entry's file when the address is cached at that version and the file is intact in size.
    std::optional<std::filesystem::path> lookup(std::string_view url, std::uint32_t version) const;
    // Stores a complete body, replacing any entry of the same address; false (and error()) on failure,
    // in which case the previous state is kept.
    bool store(const std::string& url, std::uint32_t version, std::string_view body);
    void remove(std::string_view url);
    void clear();
    std::size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        std::uint32_t version = 0;
        std::string file;
        std::uint64_t bytes = 0;
    };

    bool read_index();
    bool write_index(std::string* why);
    void remove_strays();

    std::filesystem::path dir_;
    bool ready_ = false;
    std::string error_;
    std::uint64_t next_file_ = 1;
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace engine
