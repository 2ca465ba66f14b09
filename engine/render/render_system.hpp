#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/core/math.hpp"
#include "engine/render/render_frame.hpp"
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

    explicit RenderSystem(World& world);

    void set_mesh_loader(MeshLoader loader) { mesh_loader_ = std::move(loader); }
    void set_texture_loader(TextureLoader loader) { texture_loader_ = std::move(loader); }

    // `frame` is cleared first, keeping its storage. `screen` is the picture's size in pixels.
    void collect(RenderFrame& frame, Vec2 screen);

    UiLayer& ui() { return ui_; }

    static RenderSystem& of(World& world);

  private:
    void add_waypoints(RenderFrame& frame, Vec2 screen);
    TextureId sprite(const Component* owner, int slot, const std::string& path);

    World& world_;
    MeshLoader mesh_loader_;
    TextureLoader texture_loader_;
    UiLayer ui_;
    std::map<std::pair<const Component*, int>, std::pair<std::string, TextureId>> sprites_;
};

}  // namespace engine
