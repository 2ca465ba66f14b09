#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Where scene files, templates and assets are read from, by content-relative path
// ("scenes/MainMenu.json", "anim/hero.json").
class ContentSource {
  public:
    virtual ~ContentSource() = default;
    virtual std::optional<std::string> read(std::string_view relative_path) const = 0;
    virtual bool exists(std::string_view relative_path) const = 0;
    // The name used in error messages.
    virtual std::string describe(std::string_view relative_path) const { return std::string(relative_path); }
};

class DirectoryContent final : public ContentSource {
  public:
    explicit DirectoryContent(std::filesystem::path root) : root_(std::move(root)) {}
    std::optional<std::string> read(std::string_view relative_path) const override;
    bool exists(std::string_view relative_path) const override;
    std::string describe(std::string_view relative_path) const override;
    const std::filesystem::path& root() const { return root_; }

  private:
    // Paths with ".." or an absolute root never leave the content folder.
    std::optional<std::filesystem::path> resolve(std::string_view relative_path) const;
    std::filesystem::path root_;
};

}  // namespace engine
