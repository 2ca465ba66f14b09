/*
 * Serves a bundle's files as content and keeps track of the bundles a world has loaded.
 * load_bundle() registers a BundleContent with the world's SceneManager and puts a LoadedBundle in
 * the world's list; unload() undoes both. The id that add_bundle() returned links the two, and
 * zero marks a bundle as unloaded.
 */
#include "engine/scene/bundle_content.hpp"

#include "engine/net/bundle.hpp"
#include "engine/scene/scene_manager.hpp"

namespace engine {

// The world's loaded bundles, in load order: a per-world service made on the first load. It keeps
// them loaded while nobody else holds them.
struct LoadedBundleList {
    std::vector<std::shared_ptr<LoadedBundle>> list;
    LoadedBundleList() = default;
    LoadedBundleList(const LoadedBundleList&) = delete;
    // A handle held elsewhere can outlive this list. With its world_ cleared, a later unload()
    // only resets its id and does not touch the world.
    ~LoadedBundleList() {
        for (auto& l : list) l->world_ = nullptr;
    }
};

namespace {

// Null until the first bundle is loaded into this world, so callers check.
LoadedBundleList* loaded_bundles(const World& world) {
    return world.service<LoadedBundleList>();
}

}  // namespace

BundleContent::BundleContent(std::shared_ptr<const Bundle> bundle, const World* game)
    : bundle_(std::move(bundle)), game_(game) {}

// The bundle's file hides a game file of the same path. Without a game world, a path missing from
// the bundle gives nullopt.
std::optional<std::string> BundleContent::read(std::string_view relative_path) const {
    auto v = bundle_->read(relative_path);
    if (v) return std::string(*v);
    if (game_) return game_->content().read(relative_path);
    return std::nullopt;
}

bool BundleContent::exists(std::string_view relative_path) const {
    return bundle_->contains(relative_path) || (game_ && game_->content().exists(relative_path));
}

// Follows the same order as read(), so the text names the source the file would come from.
std::string BundleContent::describe(std::string_view relative_path) const {
    if (game_ && !bundle_->contains(relative_path)) return game_->content().describe(relative_path);
    return "bundle " + std::to_string(bundle_->id()) + ": " + std::string(relative_path);
}

LoadedBundle::LoadedBundle(World& world, std::shared_ptr<const Bundle> bundle, uint64_t scene_id)
    : world_(&world), bundle_(std::move(bundle)), scene_id_(scene_id) {}

bool LoadedBundle::is_scene_bundle() const {
    return bundle_->is_scene_bundle();
}
const std::vector<std::string>& LoadedBundle::scene_paths() const {
    return bundle_->scene_paths();
}
std::string LoadedBundle::scene_name(std::size_t i) const {
    return bundle_->scene_name(i);
}

// The id is cleared before anything else, so a second call, or one made while the scenes are being
// removed, returns at once.
void LoadedBundle::unload() {
    if (!scene_id_) return;
    const uint64_t id = scene_id_;
    scene_id_ = 0;
    if (!world_) return;
    World& world = *world_;
    if (auto* scenes = world.service<SceneManager>()) scenes->remove_bundle(id);
    // Last: this may drop the list's reference to this object.
    if (auto* b = loaded_bundles(world))
        std::erase_if(b->list, [this](const auto& l) { return l.get() == this; });
}

// Returns null when the world has no SceneManager or no bundle is given.
std::shared_ptr<LoadedBundle> load_bundle(World& world, std::shared_ptr<const Bundle> bundle) {
    auto* scenes = world.service<SceneManager>();
    if (!scenes || !bundle) return nullptr;
    // The content gets its own reference to the bundle here; the parameter is moved from only
    // afterwards.
    const uint64_t id =
        scenes->add_bundle(std::make_shared<BundleContent>(bundle, &world), bundle->scene_paths());
    auto loaded = std::make_shared<LoadedBundle>(world, std::move(bundle), id);
    LoadedBundleList* list = loaded_bundles(world);
    if (!list) list = &world.emplace_service<LoadedBundleList>();
    list->list.push_back(loaded);
    return loaded;
}

void unload_all_bundles(World& world) {
    auto* b = loaded_bundles(world);
    if (!b) return;
    // A copy, because each unload() erases its entry from the world's list, which would upset a
    // loop over that list.
    const std::vector<std::shared_ptr<LoadedBundle>> list = b->list;
    for (const auto& l : list) l->unload();
}

std::size_t loaded_bundle_count(const World& world) {
    const auto* b = loaded_bundles(world);
    return b ? b->list.size() : 0;
}

}  // namespace engine
