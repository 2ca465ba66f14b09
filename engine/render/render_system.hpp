#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/render_frame.hpp"
#include "engine/render/skinned_mesh.hpp"
#include "engine/render/ui_layer.hpp"

namespace engine {

class World;

// Fills a RenderFrame from a world's live objects each frame: the main camera, switched-on mesh
// renderers and lights of active objects, the first switched-on fog, reflection probes and their
// render requests, the effects of active post_effect components, the quality level the game set,
// and the UI with the waypoint markers on top. Drawing is the window front end's; this part runs
// without a GPU.
class RenderSystem {
  public:
    // Mesh assets and sprites become renderer ids through these (the front end supplies them).
    using MeshLoader = std::function<MeshId(const std::string& asset_path)>;
    using TextureLoader = UiLayer::TextureLoader;
    // Skinned meshes are read once per asset path through the skin loader (nullopt when the asset
    // cannot be read). The mesh writer puts this frame's skinned vertices, in world space, into a
    // mesh of the renderer: `mesh` is no_mesh for a new one; `indices` is empty when they have not
    // changed since the last write to that mesh. It returns the mesh written.
    using SkinLoader = std::function<std::optional<SkinnedMesh>(const std::string& asset_path)>;
    using MeshWriter = std::function<MeshId(MeshId mesh, std::span<const Vertex> vertices,
                                            std::span<const uint32_t> indices)>;

    explicit RenderSystem(World& world);

    void set_mesh_loader(MeshLoader loader) { mesh_loader_ = std::move(loader); }
    void set_texture_loader(TextureLoader loader) { texture_loader_ = std::move(loader); }
    void set_skin_loader(SkinLoader loader) { skin_loader_ = std::move(loader); }
    // A new writer starts from no meshes (the old ones belonged to its renderer). Without one,
    // skinned meshes are not drawn and cost nothing.
    void set_mesh_writer(MeshWriter writer) {
        mesh_writer_ = std::move(writer);
        skinned_meshes_.clear();
    }

    // `frame` is cleared first, keeping its storage. `screen` is the picture's size in pixels.
    void collect(RenderFrame& frame, Vec2 screen);

    UiLayer& ui() { return ui_; }

    static RenderSystem& of(World& world);

  private:
    void add_waypoints(RenderFrame& frame, Vec2 screen);
    TextureId sprite(const Component* owner, int slot, const std::string& path);
    void add_skinned(RenderFrame& frame);
    const SkinnedMesh* skin(const std::string& path);

    // Skinned renderers take the meshes in drawing order each frame; a mesh keeps the indices of
    // the skin it last held, so they are sent again only when its renderer changes.
    struct SkinnedSlot {
        MeshId mesh = no_mesh;
        const SkinnedMesh* source = nullptr;
    };

    World& world_;
    MeshLoader mesh_loader_;
    TextureLoader texture_loader_;
    SkinLoader skin_loader_;
    MeshWriter mesh_writer_;
    std::map<std::string, std::unique_ptr<SkinnedMesh>, std::less<>> skins_;  // nullptr: unreadable
    std::vector<SkinnedSlot> skinned_meshes_;
    std::vector<Vertex> skinned_vertices_;
    UiLayer ui_;
    std::map<std::pair<const Component*, int>, std::pair<std::string, TextureId>> sprites_;
};

}  // namespace engine
