/*
 * Loads animation assets through a read callback and keeps the parsed results by asset name. A
 * load looks in its map first, then reads, parses and stores, so a file that fails to parse is not
 * remembered and is tried again on the next request. Loading a controller goes back through
 * find_clip, so its clips share the cache that clip uses.
 */
#include "engine/anim/library.hpp"

#include <memory>

#include "engine/anim/format_error.hpp"
#include "engine/core/content.hpp"

namespace engine::anim {

ReadFile directory_reader(std::filesystem::path root) {
    // std::function copies its callable; the shared pointer lets the copies use one folder object
    // and keeps it alive.
    auto folder = std::make_shared<const DirectoryContent>(std::move(root));
    return [folder](std::string_view relative) { return folder->read(relative); };
}

std::string AnimLibrary::read_asset(const std::string& file) {
    // An empty callback counts as a missing file.
    auto text = read_ ? read_(file) : std::nullopt;
    if (!text) throw FormatError(file, "", "no such file");
    return std::move(*text);
}

// Null means a missing file, which clip turns into an error; a malformed clip throws from here.
std::shared_ptr<const Clip> AnimLibrary::find_clip(std::string_view name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    const std::string file = "anim/" + std::string(name) + ".json";
    auto text = read_ ? read_(file) : std::nullopt;
    if (!text) return nullptr;
    auto c = std::make_shared<const Clip>(Clip::parse(*text, file, std::string(name)));
    clips_.emplace(std::string(name), c);
    return c;
}

std::shared_ptr<const Clip> AnimLibrary::clip(std::string_view name) {
    auto c = find_clip(name);
    if (!c) throw FormatError("anim/" + std::string(name) + ".json", "", "no such file");
    return c;
}

std::shared_ptr<const AnimatorController> AnimLibrary::controller(std::string_view asset) {
    if (auto it = controllers_.find(asset); it != controllers_.end()) return it->second;
    const std::string file = std::string(asset) + ".json";
    const std::string text = read_asset(file);
    // Clips loaded on the way stay cached even if the controller then fails to parse.
    auto c = AnimatorController::parse(text, file, [this](std::string_view name) { return find_clip(name); });
    controllers_.emplace(std::string(asset), c);
    return c;
}

std::shared_ptr<const Timeline> AnimLibrary::timeline(std::string_view asset) {
    if (auto it = timelines_.find(asset); it != timelines_.end()) return it->second;
    const std::string file = std::string(asset) + ".json";
    auto t = Timeline::parse(read_asset(file), file);
    timelines_.emplace(std::string(asset), t);
    return t;
}

std::shared_ptr<const Rig> AnimLibrary::rig(std::string_view asset) {
    if (auto it = rigs_.find(asset); it != rigs_.end()) return it->second;
    const std::string file = std::string(asset) + ".json";
    auto r = std::make_shared<const Rig>(Rig::parse(read_asset(file), file));
    rigs_.emplace(std::string(asset), r);
    return r;
}

}  // namespace engine::anim
