#pragma once
// The renderer's insides, shared by its pass files.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/font.hpp"
#include "engine/render/frustum.hpp"
#include "engine/render/gl/gl_api.hpp"
#include "engine/render/gl/targets.hpp"
#include "engine/render/quality.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/rich_text.hpp"
#include "engine/render/text_layout.hpp"
#include "engine/render/ui_cache.hpp"

namespace engine {

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei index_count = 0;
    bool dynamic = false;  // rewritten each frame by write_mesh
    size_t vertex_bytes = 0, index_bytes = 0;
};

// What one instance sends to the GPU: three model rows, colour, emission (reflectivity in w).
struct InstanceGpu {
    Vec4 row0, row1, row2, color, emission, windows;
};

struct DrawRange {
    MeshId mesh;
    uint32_t first, count;
};

// Where a pass may draw an instance with its mesh's coarser version: farther from `eye` than
// `ratio` times its radius (it is then under about `far_mesh_pixels` in radius on the picture).
struct FarMeshChoice {
    Vec3 eye{0.0f};
    float ratio = 0.0f;
    const std::vector<MeshId>* far_meshes = nullptr;  // by mesh; no_mesh: none
    const std::vector<BoundingSphere>* bounds = nullptr;
};

// Radius in pixels under which an instance is drawn with its mesh's coarser version: a
// 12-sided outline strays from a circle by under a pixel at this size.
inline constexpr float far_mesh_pixels = 24.0f;

// One pass's instances packed into a stream buffer, in runs of one mesh.
struct InstanceBatch {
    GLuint buffer = 0;
    size_t capacity = 0;  // bytes
    std::vector<InstanceGpu> staging;
    std::vector<DrawRange> draws;

    // Instances of one mesh must be consecutive in `order`; with `far`, each mesh's small ones
    // are drawn with its coarser version, in a run of their own after the others.
    void build(const std::vector<RenderInstance>& instances, const std::vector<uint32_t>& order,
               const FarMeshChoice* far = nullptr);
    void upload(const gl::Api& gl);
};

// One variant of the scene shader; what it was compiled for is its key (scene_variant()).
struct SceneProgram {
    GLuint id = 0;
    GLint view_proj, shadow_matrix, eye, sky, ground, dir_count, dir_direction, dir_color, light_count,
        light_position, light_color, light_spot, fog, fog_color, fog_center, shadow_texel, shadow_bias,
        shadow_map, probe, probe_strength, inv_screen;
};

// The scene shader's variant key: the shadow mode (0 none, 1 one tap, 2 four taps), reflections,
// per-vertex light, the vignette on its output (for pictures drawn straight into the window).
inline uint32_t scene_variant(int shadow_mode, bool probe, bool vertex_lit, bool vignette = false) {
    return uint32_t(shadow_mode) | (probe ? 4u : 0u) | (vertex_lit ? 8u : 0u) | (vignette ? 16u : 0u);
}

// One variant of the composite pass; `effects` holds the composite_* bits compiled into it.
struct CompositeProgram {
    GLuint id = 0;
    GLint scene, depth, bloom, texel, near_far, up_view, proj, inv_proj, inv_view_proj, prev_view_proj, ui;
};

enum CompositeBits : uint32_t {
    composite_bloom = 1,
    composite_vignette = 2,
    composite_ao = 4,
    composite_ssr = 8,
    composite_motion = 16,
    composite_luma = 32,
    composite_ui = 64,  // the UI's kept picture laid over (a pass drawing the window)
};

struct ProbeCapture {
    GLuint cube = 0;
    int size = 0;
    Vec3 position{0.0f};
    float intensity = 1.0f;
};

struct UiVertex {
    float x, y, u, v;
    Vec4 color;
};

struct UiBatch {
    GLuint texture;
    UiRect clip;
    uint32_t first, count;
};

// Lights as the scene shader takes them.
struct LightUniforms {
    int dir_count = 0;
    Vec4 dir_direction[2];
    Vec4 dir_color[2];
    bool dir0_shadows = false;
    int count = 0;
    Vec4 position[16], color[16], spot[16];
};

struct Renderer::Impl {
    gl::Api gl;
    bool gles = false;
    std::string version;
    int width = 1, height = 1;
    // The size this frame's 3D picture is drawn at: the window's, or less with a render scale.
    int scene_width = 1, scene_height = 1;
    bool instancing = true;
    RenderStats stats;
    uint32_t errors = 0;
    std::string last_error;

    std::vector<GpuMesh> meshes;
    std::vector<BoundingSphere> bounds;
    std::vector<MeshId> far_meshes;   // beside `meshes`: a coarser version drawn when small, or no_mesh
    std::vector<GLuint> textures;     // TextureId - 1
    std::vector<Vec2> texture_sizes;  // pixels, beside `textures`
    std::map<std::string, TextureId> texture_by_path;
    GLuint white_texture = 0, empty_vao = 0;

    std::map<uint32_t, SceneProgram> scene_programs;  // by scene_variant(), compiled on first use
    const SceneProgram* scene = nullptr;              // the variant last set up
    GLuint sky_program = 0;
    GLint sky_inv_view_proj = -1, sky_eye = -1, sky_horizon = -1, sky_zenith = -1, sky_sun = -1,
          sky_vignette = -1;
    GLuint depth_program = 0;
    GLint depth_view_proj = -1;
    GLuint extract_program = 0;
    GLint extract_source = -1, extract_texel = -1, extract_threshold = -1;
    GLuint blur_program = 0;
    GLint blur_source = -1, blur_direction = -1;
    std::map<uint32_t, CompositeProgram> composites;  // by CompositeBits, compiled on first use
    GLuint vignette_program = 0;
    // The passes that draw the whole window, each without [0] and with [1] the UI's kept
    // picture laid over what they draw.
    struct WindowProgram {
        GLuint id = 0;
        GLint source = -1, texel = -1, vignette = -1, ui = -1;
    };
    WindowProgram fxaa[2], present[2];
    GLuint ui_program = 0;
    GLint ui_screen = -1, ui_texture = -1;

    gl::Targets targets;
    InstanceBatch opaque, transparent, shadow_batch, probe_batch;
    std::vector<uint32_t> visible, counts, scratch, chosen_lights, transparent_order;
    std::vector<std::pair<float, uint32_t>> light_scratch, depth_order, opaque_order;
    LightUniforms lights;
    float shadow_bias = 0.0f;  // depth units

    std::map<uint32_t, ProbeCapture> probes;
    GLuint probe_fbo = 0, probe_depth = 0;
    int probe_depth_size = 0;

    Mat4 prev_view_proj{1.0f};
    bool has_prev = false;

    std::unique_ptr<Font> font;
    std::string font_path, content_dir;
    bool font_tried = false;
    std::map<uint32_t, GLuint> atlas_textures;  // by atlas generation
    TextLayout text_layout;
    std::vector<StyledChar> chars;
    std::vector<GlyphQuad> glyphs;
    GLuint ui_vao = 0, ui_vbo = 0;
    size_t ui_capacity = 0;
    std::vector<UiVertex> ui_vertices;
    std::vector<UiBatch> ui_batches;
    UiCachePlan ui_plan;
    UiCachePlan::Frame ui_frame;  // this frame's use of the kept picture

    void create_programs();
    void create_defaults();
    MeshId upload_mesh(const MeshData& mesh);
    MeshId write_mesh(MeshId id, std::span<const Vertex> vertices, std::span<const uint32_t> indices);
    void note_error(std::string message);
    void drain_errors();

    // Passes.
    void gather_lights(const RenderFrame& frame, const Frustum& frustum, Vec3 eye, const QualityParams& q);
    const SceneProgram& scene_program(uint32_t variant);
    void set_scene_uniforms(const RenderFrame& frame, Vec3 eye, const Mat4& view_proj,
                            const Mat4& shadow_matrix, int shadow_mode, const ProbeCapture* probe,
                            bool vertex_lit, bool vignette = false);
    // Where the camera passes switch to coarser meshes.
    FarMeshChoice far_mesh_choice(const RenderFrame& frame) const;
    // How far a pass lets the rasteriser fall behind (see scene_pass.cpp): not at all (`free`), a
    // couple of slices of triangles (`throttled`), or it waits every slice (`finished`). Paced
    // draws are split by instances into slices.
    enum class Pace { free, throttled, finished };
    // Returns the draw calls; adds the triangles drawn to `triangles`.
    uint32_t draw_batch(const InstanceBatch& batch, bool with_color, uint32_t& triangles,
                        Pace pace = Pace::free);
    // Marks the end of a slice of throttled drawing; waits for the oldest once too many are out.
    void throttle_slice();
    std::array<GLsync, 2> slice_fences{};  // the throttled slices still being drawn, oldest first
    int slices_out = 0;
    Mat4 shadow_pass(const RenderFrame& frame, const QualityParams& q);
    void capture_probe(const RenderFrame& frame, const RenderProbe& probe, const QualityParams& q);
    // `direct` draws straight into the window's framebuffer (no effect needs the offscreen picture).
    void sky_pass(const RenderFrame& frame, const Mat4& view_proj, bool vignette);
    void scene_pass(const RenderFrame& frame, const QualityParams& q, const Mat4& view_proj,
                    const Mat4& shadow_matrix, bool shadows, bool direct, bool vignette);
    PostEffects effects;  // this frame's effects that its quality level runs
    // `vignette_done`: the scene pass has darkened its own pixels already. The pass that draws the
    // window lays the UI's kept picture over it when this frame keeps part of the UI.
    void post_pass(const RenderFrame& frame, const Mat4& proj, const Mat4& view, const Mat4& view_proj,
                   bool vignette_done);
    // Draws `source` over the whole window, filtered: the picture drawn at a smaller render scale.
    void present_pass(GLuint source, bool vignette);
    // Binds the UI's kept picture for a window pass's `ui` sampler, on texture unit 3.
    void bind_ui_picture(GLint sampler);
    // The vignette over a picture drawn straight into the window by a pass of its own (the scene
    // pass darkens its own pixels instead when it can).
    void vignette_overlay();
    const CompositeProgram& composite_program(uint32_t bits);
    // Decides what of the UI comes from its kept picture and draws that picture again when needed.
    void prepare_ui(const UiDrawList& list, bool window_pass);
    // Draws commands [first, end) of `list` into `fbo` (0: the window) at the window's size.
    void ui_pass(const UiDrawList& list, size_t first, size_t end, GLuint fbo);
    Font* ui_font();
    GLuint atlas_texture(const FontAtlas& atlas);
    void flush_ui(GLuint fbo);
};

}  // namespace engine
