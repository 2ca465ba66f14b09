#pragma once
// Downloaded bundles in the scene layer. A loaded bundle is registered with the scene manager: its
// scenes load by name and its templates resolve until it is unloaded, which destroys every object
// loaded from it. The world keeps the list of its loaded bundles, so everything can be unloaded at
// once (the way home from a downloaded level).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/content.hpp"

namespace engine {

class Bundle;
class World;
struct LoadedBundleList;

// A bundle's files as scene content. With a world, a file the bundle lacks is read from the
// world's own content: a downloaded level uses the materials, animations and sounds the game ships.
class BundleContent final : public ContentSource {
  public:
    explicit BundleContent(std::shared_ptr<const Bundle> bundle, const World* game = nullptr);
    std::optional<std::string> read(std::string_view relative_path) const override;
    bool exists(std::string_view relative_path) const override;
    std::string describe(std::string_view relative_path) const override;
    const Bundle& bundle() const { return *bundle_; }

  private:
    std::shared_ptr<const Bundle> bundle_;
    const World* game_;
};

class LoadedBundle {
  public:
    LoadedBundle(World& world, std::shared_ptr<const Bundle> bundle, uint64_t scene_id);
    LoadedBundle(const LoadedBundle&) = delete;
    LoadedBundle& operator=(const LoadedBundle&) = delete;

    const Bundle& bundle() const { return *bundle_; }
    bool is_scene_bundle() const;
    const std::vector<std::string>& scene_paths() const;
    // The scene's name: its file name without folder and extension.
    std::string scene_name(std::size_t i) const;

    bool loaded() const { return scene_id_ != 0; }
    // The scene manager's id for the bundle (0 once unloaded).
    uint64_t id() const { return scene_id_; }
    // Removes the bundle from the scene layer and destroys every object loaded from it.
    void unload();

  private:
    friend struct LoadedBundleList;
    World* world_;  // null once the world has gone
    std::shared_ptr<const Bundle> bundle_;
    uint64_t scene_id_;
};

// Registers a bundle with the world's scene manager; null when the world has no scene manager or
// there is no bundle. The bundle stays loaded until unload() or unload_all_bundles(), whoever holds
// the returned object (a component that loaded it may well be destroyed by the scene it loads).
std::shared_ptr<LoadedBundle> load_bundle(World& world, std::shared_ptr<const Bundle> bundle);

// Unloads every bundle loaded into the world, destroying every object loaded from them.
void unload_all_bundles(World& world);

// How many bundles the world has loaded.
std::size_t loaded_bundle_count(const World& world);

}  // namespace engine
