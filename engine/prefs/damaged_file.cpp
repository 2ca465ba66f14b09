/*
 * Renames a database file and its companions to a numbered name, so that the old path becomes
 * free. A target counts as free only when its companion names are free too. The main file moves
 * first, and the first failed rename ends the work without undoing earlier ones.
 */
#include "engine/prefs/damaged_file.hpp"

#include <array>
#include <string_view>
#include <system_error>

namespace engine::prefs_detail {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 2> companion_suffixes = {"-wal", "-shm"};

fs::path with_suffix(const fs::path& file, std::string_view suffix) {
    fs::path p = file;
    p += suffix;
    return p;
}

bool exists_or_unknown(const fs::path& p) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(p, ec);
    // A failed lookup counts as existing unless it reports not found; links are not followed, so a
    // dangling one still occupies its name.
    return ec ? st.type() != fs::file_type::not_found : fs::exists(st);
}

bool name_is_free(const fs::path& candidate) {
    if (exists_or_unknown(candidate)) return false;
    // A leftover "x.damaged-1-wal" rules out number 1 even without "x.damaged-1", because renaming
    // onto it could replace it.
    for (std::string_view s : companion_suffixes)
        if (exists_or_unknown(with_suffix(candidate, s))) return false;
    return true;
}

}  // namespace

MovedAside move_aside(const fs::path& file) {
    MovedAside result;
    fs::path target;
    for (int n = 1;; ++n) {
        target = with_suffix(file, ".damaged-" + std::to_string(n));
        if (name_is_free(target)) break;
    }

    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) {
        result.error = "could not rename it to '" + target.string() + "': " + ec.message();
        return result;
    }
    for (std::string_view s : companion_suffixes) {
        const fs::path from = with_suffix(file, s);
        if (!exists_or_unknown(from)) continue;
        fs::rename(from, with_suffix(target, s), ec);
        if (ec) {
            result.error = "moved it to '" + target.string() + "' but could not move '" + from.string() +
                           "' beside it: " + ec.message();
            return result;
        }
    }
    result.ok = true;
    result.target = std::move(target);
    return result;
}

}  // namespace engine::prefs_detail
