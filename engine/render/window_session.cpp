/*
 * Ties a window and its renderer to a world: it gives the world's RenderSystem loaders that read
 * content and upload it, and registers a system that draws in the render phase. Each run of that
 * system shows the frame drawn before, draws the new one, and saves a due screenshot from it. A
 * caller can instead turn drawing per step off and use draw_now(), save_now() and present(). The
 * destructor undoes the registration and the loaders.
 */
#include "engine/render/window_session.hpp"

// The platform's input Event and the core's binding Event share a name, so this file includes no
// core header that defines the latter (mesh_renderer.hpp, event.hpp).

#include <map>

#include "engine/core/world.hpp"
#include "engine/render/gltf_mesh.hpp"
#include "engine/render/obj_mesh.hpp"
#include "engine/render/render_system.hpp"

namespace engine {

// Draws the world in its render phase, so what is drawn is the frame's state before its
// end-of-frame destroys; takes the screenshot when its frame comes.
class WindowSession::DrawPhase final : public System {
  public:
    DrawPhase(Window& window, Renderer& renderer, RenderSystem& scene)
        : window_(window), renderer_(renderer), scene_(scene) {}

    // Swaps at most once per frame drawn by run(), so calling it early, between steps, makes the
    // call inside the next run() do nothing.
    void present() {
        if (!drawn_) return;
        window_.swap();
        drawn_ = false;
    }

    void draw() {
        scene_.collect(frame_, Vec2(float(renderer_.width()), float(renderer_.height())));
        renderer_.render(frame_);
    }

    void run(World& world, Phase) override {
        // With drawing per step off, a requested screenshot stays pending too.
        if (!each_step_) return;
        present();
        draw();
        // At or after the asked frame, so a request for a frame already past is met by the next
        // one drawn; frame 0 is treated as 1.
        if (shot_ && world.time().frame() >= std::max<uint64_t>(shot_->frame, 1)) {
            if (renderer_.save_png(shot_->path)) {
                world.log().aside(LogLevel::info, "screenshot of frame " +
                                                      std::to_string(world.time().frame()) + " saved to " +
                                                      shot_->path);
            } else {
                failure_ = "screenshot to " + shot_->path + " failed: " + renderer_.last_error();
                world.log().aside(LogLevel::error, failure_);
            }
            // Dropped after a failure as well: the save is tried once, and failure_ keeps the
            // reason.
            shot_.reset();
        }
        // Submits the work now, while the swap waits for the next present().
        renderer_.flush();
        drawn_ = true;
    }

    std::optional<ScreenshotRequest> shot_;
    bool each_step_ = true;
    std::string failure_;

  private:
    Window& window_;
    Renderer& renderer_;
    RenderSystem& scene_;
    RenderFrame frame_;
    bool drawn_ = false;  // a frame drawn and not shown yet
};

WindowSession::WindowSession(World& world, const WindowOptions& options) : world_(world) {
    window_ = std::make_unique<Window>(options);
    // Needs the window first: its size is read here, and the GL functions are looked up through
    // it.
    renderer_ = std::make_unique<Renderer>(&Window::gl_proc_address, window_->width(), window_->height());
    RenderSystem& rs = scene();
    World* w = &world_;
    Renderer* renderer = renderer_.get();
    // Shared ownership lets the loader be copied, as std::function requires, with all copies using
    // one map.
    auto textures = std::make_shared<std::map<std::string, TextureId, std::less<>>>();
    rs.set_texture_loader([w, renderer, textures](const std::string& asset) -> TextureId {
        if (const auto it = textures->find(asset); it != textures->end()) return it->second;
        const ContentSource& content = w->content();
        TextureId id = 0;
        // The name as given is tried before the one with .png added. The first that exists settles
        // it, even if it cannot be decoded.
        for (const char* ext : {"", ".png"}) {
            const std::string path = asset + ext;
            if (!content.exists(path)) continue;
            std::string error;
            if (const auto bytes = content.read(path)) {
                if (const auto img = decode_image(*bytes, &error)) id = renderer->add_texture(*img);
            }
            if (!id)
                w->log().aside(LogLevel::error, "sprite " + content.describe(path) + ": " +
                                                    (error.empty() ? "unreadable" : error));
            break;
        }
        // A failed sprite is stored as 0 too, so it is read and reported once although UiLayer
        // keeps asking while the id is 0.
        textures->emplace(asset, id);
        return id;
    });
    // One upload per mesh asset, however many renderers use it: they then share a mesh id and draw
    // instanced, and the geometry is stored once.
    auto meshes = std::make_shared<std::map<std::string, MeshId, std::less<>>>();
    rs.set_mesh_loader([w, renderer, meshes](const std::string& asset) -> MeshId {
        if (const auto it = meshes->find(asset); it != meshes->end()) return it->second;
        const ContentSource& content = w->content();
        const MeshAssetPath where = split_mesh_asset(asset);
        const std::string file(where.file);
        const auto bytes = content.read(file);
        std::string error;
        std::optional<MeshData> mesh;
        if (bytes)
            mesh =
                is_gltf_path(file) ? parse_gltf_mesh(*bytes, where.part, &error) : parse_obj(*bytes, &error);
        if (!mesh) {
            w->log().aside(LogLevel::error, "mesh " + content.describe(file) +
                                                (where.part.empty() ? "" : "#" + std::string(where.part)) +
                                                ": " + (bytes ? error : "no such file"));
            // Unlike a sprite, a failed mesh is not remembered: the next request reads the file
            // and logs again.
            return no_mesh;
        }
        const MeshId id = renderer->add_mesh(*mesh);
        meshes->emplace(asset, id);
        return id;
    });
    // Keeps no map: each call reads and parses the file afresh and hands the result to the caller.
    rs.set_skin_loader([w](const std::string& asset) -> std::optional<SkinnedMesh> {
        const ContentSource& content = w->content();
        const MeshAssetPath where = split_mesh_asset(asset);
        const std::string file(where.file);
        const auto bytes = content.read(file);
        // This text stands when the file was read but its name is not a glTF path, as no parser
        // then runs to replace it.
        std::string error = "not a glTF file";
        std::optional<SkinnedMesh> skin;
        if (bytes && is_gltf_path(file)) skin = parse_gltf_skinned_mesh(*bytes, where.part, &error);
        if (!skin)
            w->log().error("skinned mesh " + content.describe(file) + "#" + std::string(where.part) + ": " +
                           (bytes ? error : "no such file"));
        return skin;
    });
    rs.set_mesh_writer(
        [renderer](MeshId mesh, std::span<const Vertex> vertices, std::span<const uint32_t> indices) {
            return renderer->write_mesh(mesh, vertices, indices);
        });
    draw_ = std::make_unique<DrawPhase>(*window_, *renderer_, rs);
    world_.add_system(Phase::render, draw_.get(), 1000);
}

WindowSession::~WindowSession() {
    // The world was given a bare pointer to the draw phase, so it must be taken out before draw_
    // is freed.
    world_.remove_system(draw_.get());
    // The loaders hold the renderer; the world may outlive this window.
    scene().set_texture_loader({});
    scene().set_mesh_loader({});
    scene().set_skin_loader({});
    scene().set_mesh_writer({});
}

RenderSystem& WindowSession::scene() {
    return RenderSystem::of(world_);
}

void WindowSession::request_screenshot(const ScreenshotRequest& request) {
    draw_->shot_ = request;
}

bool WindowSession::screenshot_pending() const {
    return draw_->shot_.has_value();
}

void WindowSession::set_draw_each_step(bool on) {
    draw_->each_step_ = on;
}

// Leaves drawn_ as it is, so this call alone does not make present() swap.
void WindowSession::draw_now() {
    draw_->draw();
}

void WindowSession::present() {
    draw_->present();
}

const std::string& WindowSession::screenshot_failure() const {
    return draw_->failure_;
}

// Saves at once, apart from any pending request; `error` is written only on failure.
bool WindowSession::save_now(const std::string& path, std::string& error) {
    if (renderer_->save_png(path)) return true;
    error = renderer_->last_error();
    return false;
}

}  // namespace engine
