#pragma once
#include <filesystem>
#include <string>

namespace engine::prefs_detail {

struct MovedAside {
    bool ok = false;
    std::filesystem::path target;  // where the database file now is (when ok)
    std::string error;             // why it could not be moved (when not ok)
};

// Renames `file` to the first free "file.damaged-N" beside it, taking its -wal and -shm companions
// along under the matching names so the set still opens as one database. Never overwrites.
MovedAside move_aside(const std::filesystem::path& file);

}  // namespace engine::prefs_detail
