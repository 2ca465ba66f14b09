#include "engine/core/content.hpp"

#include <fstream>
#include <sstream>

namespace engine {

std::optional<std::filesystem::path> DirectoryContent::resolve(std::string_view relative_path) const {
    std::filesystem::path rel(relative_path);
    if (rel.empty() || rel.is_absolute()) return std::nullopt;
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;
    return root_ / rel;
}

std::optional<std::string> DirectoryContent::read(std::string_view relative_path) const {
    auto p = resolve(relative_path);
    if (!p) return std::nullopt;
    std::ifstream in(*p, std::ios::binary);
    if (!in) return std::nullopt;
    // A plain file is read at once into a string of its size (a city's scene file is megabytes): a
    // string stream would grow and copy it several times.
    std::error_code ec;
    if (std::filesystem::is_regular_file(*p, ec)) {
        const std::uintmax_t size = std::filesystem::file_size(*p, ec);
        if (!ec) {
            std::string text(static_cast<std::size_t>(size), '\0');
            in.read(text.data(), static_cast<std::streamsize>(size));
            text.resize(static_cast<std::size_t>(in.gcount()));
            if (in.bad()) return std::nullopt;
            return text;
        }
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool DirectoryContent::exists(std::string_view relative_path) const {
    auto p = resolve(relative_path);
    std::error_code ec;
    return p && std::filesystem::is_regular_file(*p, ec);
}

std::string DirectoryContent::describe(std::string_view relative_path) const {
    return (root_ / std::filesystem::path(relative_path)).string();
}

}  // namespace engine
