#include "engine/scene/bundle_content.hpp"

#include <algorithm>

#include "engine/net/bundle.hpp"
#include "engine/scene/scene_manager.hpp"

namespace engine {

// The world's loaded bundles, in load order: a per-world service made on the first load.
struct LoadedBundleList {
    std::vector<LoadedBundle*> list;
    LoadedBundleList() = default;
    LoadedBundleList(const LoadedBundleList&) = delete;
    ~LoadedBundleList() {
        for (LoadedBundle* l : list) l->world_ = nullptr;
    }
};

namespace {

LoadedBundleList& loaded_bundles(World& world) {
    if (auto* b = world.service<LoadedBundleList>()) return *b;
    return world.emplace_service<LoadedBundleList>();
}

}  // namespace

BundleContent::BundleContent(std::shared_ptr<const Bundle> bundle) : bundle_(std::move(bundle)) {}

std::optional<std::string> BundleContent::read(std::string_view relative_path) const {
    auto v = bundle_->read(relative_path);
    if (!v) return std::nullopt;
    return std::string(*v);
}

bool BundleContent::exists(std::string_view relative_path) const { return bundle_->contains(relative_path); }

std::string BundleContent::describe(std::string_view relative_path) const {
    return "bundle " + std::to_string(bundle_->id()) + ": " + std::string(relative_path);
}

LoadedBundle::LoadedBundle(World& world, std::shared_ptr<const Bundle> bundle, uint64_t scene_id)
    : world_(&world), bundle_(std::move(bundle)), scene_id_(scene_id) {
    loaded_bundles(world).list.push_back(this);
}

LoadedBundle::~LoadedBundle() {
    unload();
    if (world_)
        if (auto* b = world_->service<LoadedBundleList>()) std::erase(b->list, this);
}

bool LoadedBundle::is_scene_bundle() const { return bundle_->is_scene_bundle(); }
const std::vector<std::string>& LoadedBundle::scene_paths() const { return bundle_->scene_paths(); }
std::string LoadedBundle::scene_name(std::size_t i) const { return bundle_->scene_name(i); }

void LoadedBundle::unload() {
    if (!scene_id_) return;
    const uint64_t id = scene_id_;
    scene_id_ = 0;
    if (!world_) return;
    if (auto* scenes = world_->service<SceneManager>()) scenes->remove_bundle(id);
}

std::shared_ptr<LoadedBundle> load_bundle(World& world, std::shared_ptr<const Bundle> bundle) {
    auto* scenes = world.service<SceneManager>();
    if (!scenes || !bundle) return nullptr;
    const uint64_t id = scenes->add_bundle(std::make_shared<BundleContent>(bundle), bundle->scene_paths());
    return std::make_shared<LoadedBundle>(world, std::move(bundle), id);
}

void unload_all_bundles(World& world) {
    auto* b = world.service<LoadedBundleList>();
    if (!b) return;
    const std::vector<LoadedBundle*> list = b->list;
    for (LoadedBundle* l : list) l->unload();
}

std::size_t loaded_bundle_count(const World& world) {
    const auto* b = world.service<LoadedBundleList>();
    if (!b) return 0;
    return static_cast<std::size_t>(std::count_if(b->list.begin(), b->list.end(), [](const LoadedBundle* l) { return l->loaded(); }));
}

}  // namespace engine
