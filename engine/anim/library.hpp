#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/anim/clip.hpp"
#include "engine/anim/controller.hpp"
#include "engine/anim/rig.hpp"
#include "engine/anim/timeline.hpp"

namespace engine::anim {

// Reads a file by content-relative path ("anim/hero.json"); nullopt when there is none.
using ReadFile = std::function<std::optional<std::string>(std::string_view relative_path)>;

// Reads below a content folder as the game's content does (DirectoryContent); paths that climb
// out of it read as missing.
ReadFile directory_reader(std::filesystem::path root);

// Loads animation assets by asset name ("anim/hero", "timelines/intro") and keeps each parsed
// asset, so every animator of a controller shares it. Clips named by controllers are relative to
// the anim folder: "clips/idle" is "anim/clips/idle.json".
class AnimLibrary {
  public:
    explicit AnimLibrary(ReadFile read) : read_(std::move(read)) {}

    // Each throws FormatError for a missing or malformed file.
    std::shared_ptr<const AnimatorController> controller(std::string_view asset);
    std::shared_ptr<const Clip> clip(std::string_view name);
    std::shared_ptr<const Timeline> timeline(std::string_view asset);
    std::shared_ptr<const Rig> rig(std::string_view asset);

  private:
    std::string read_asset(const std::string& file);
    std::shared_ptr<const Clip> find_clip(std::string_view name);

    ReadFile read_;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers_;
    std::map<std::string, std::shared_ptr<const Clip>, std::less<>> clips_;
    std::map<std::string, std::shared_ptr<const Timeline>, std::less<>> timelines_;
    std::map<std::string, std::shared_ptr<const Rig>, std::less<>> rigs_;
};

}  // namespace engine::anim
