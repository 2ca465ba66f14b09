#pragma once
// The content as a recorded run read it: every file the game's simulation read (or looked for and
// did not find) with the hash of its bytes. Pictures and meshes are left out: they change what the
// player sees, never what happens, and the art is restyled far more often than the game.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/replay/replay_file.hpp"
#include "engine/core/content.hpp"

namespace app {

class TrackedContent final : public engine::ContentSource {
  public:
    explicit TrackedContent(std::shared_ptr<engine::ContentSource> inner) : inner_(std::move(inner)) {}

    std::optional<std::string> read(std::string_view relative_path) const override;
    bool exists(std::string_view relative_path) const override;
    std::string describe(std::string_view relative_path) const override {
        return inner_->describe(relative_path);
    }

    // Every file seen so far, by path.
    std::vector<ReplayContentFile> files() const;
    static bool tracked(std::string_view relative_path);

  private:
    void note(std::string_view path, const std::optional<std::string>& bytes) const;

    std::shared_ptr<engine::ContentSource> inner_;
    mutable std::mutex mutex_;
    mutable std::map<std::string, std::string, std::less<>> seen_;
};

// The joint version of a set of files: one hash over their paths and hashes.
std::string content_version(const std::vector<ReplayContentFile>& files);
// Compares recorded files with `content` now: the first file that differs, or an empty text.
std::string content_difference(const std::vector<ReplayContentFile>& files,
                               const engine::ContentSource& content);

}  // namespace app
