#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Writes `bytes` to "<path>.tmp", flushes it to disk and renames it over `path`, so readers see the
// old file or the whole new one, never a part. On failure the temporary file is removed, `path` is
// untouched and `why` (when given) says what failed.
bool write_file_atomically(const std::filesystem::path& path, std::string_view bytes,
                           std::string* why = nullptr);

}  // namespace engine
