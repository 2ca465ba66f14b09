#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/render/image.hpp"
#include "engine/render/mesh_data.hpp"
#include "engine/render/render_frame.hpp"

namespace engine {

class Font;

struct RenderStats {
    uint32_t draw_calls = 0;        // every draw the frame issued
    uint32_t scene_draw_calls = 0;  // camera pass only
    uint32_t shadow_draw_calls = 0;
    uint32_t probe_draw_calls = 0;
    uint32_t post_draw_calls = 0;
    uint32_t ui_draw_calls = 0;
    uint32_t instances = 0;        // in the frame
    uint32_t instances_drawn = 0;  // by the camera pass
    uint32_t scene_triangles = 0;  // camera pass only
    uint32_t shadow_triangles = 0;
    uint32_t lights_used = 0;  // point and spot lights shading the frame
    uint32_t probe_faces_rendered = 0;
    int shadow_map_size = 0;  // 0 when no shadow was drawn
    int msaa_samples = 0;
    int scene_width = 0, scene_height = 0;  // the 3D picture's size (below the window's with a render scale)
    uint32_t ui_kept_commands = 0;          // UI commands shown from the UI's kept picture
    uint32_t ui_redrawn = 0;                // 1 when that picture was drawn again this frame
};

// Looks up an OpenGL entry point of the current context (the window supplies one).
using GlProcLoader = void* (*)(const char*);

// Draws RenderFrames into the current OpenGL context's default framebuffer: a shadow map, the lit
// scene (instanced, culled), post effects and the UI on top. All GPU objects live and die with it.
class Renderer {
  public:
    // Throws std::runtime_error when the context lacks an entry point or a shader fails.
    Renderer(GlProcLoader loader, int width, int height);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void resize(int width, int height);
    int width() const;
    int height() const;

    MeshId primitive_mesh(Primitive kind) const { return static_cast<MeshId>(kind); }
    MeshId add_mesh(const MeshData& mesh);
    size_t mesh_count() const;
    // A mesh whose vertices change every frame (skinned characters): `mesh` no_mesh, or one that
    // add_mesh made, makes a new one; otherwise its vertices are replaced, and its indices too
    // when `indices` is not empty. Returns the mesh written, no_mesh when there is nothing to draw.
    MeshId write_mesh(MeshId mesh, std::span<const Vertex> vertices, std::span<const uint32_t> indices);

    TextureId add_texture(const Image& image);
    // Loads once per path; 0 (no texture) when the file cannot be read, with last_error() set.
    TextureId load_texture(const std::string& path);

    // The UI font; by default the first one find_default_font finds for `content_dir`.
    void set_font(const std::string& path);
    void set_content_dir(const std::string& dir);
    Font* font();

    // Off: one draw per object instead of one per mesh (to measure what instancing saves).
    void set_instancing(bool on);

    void render(const RenderFrame& frame);
    const RenderStats& stats() const;
    // Waits until the GPU has finished every command given so far (for timing).
    void finish();
    // Hands every command given so far to the GPU without waiting, so it draws while the caller
    // goes on (a software rasteriser's threads start on the frame).
    void flush();

    // What the default framebuffer holds now (call after render(), before the swap), top row first.
    Image read_pixels();
    bool save_png(const std::string& path);

    bool gles() const;
    std::string gl_version() const;
    // OpenGL errors seen so far (0 in a healthy run) and the last message worth reporting.
    uint32_t gl_errors() const;
    const std::string& last_error() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
