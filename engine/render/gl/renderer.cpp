/*
 * Sets up and tears down the renderer's OpenGL objects, takes in meshes, textures and fonts, and
 * runs each frame. The constructor loads the entry points, builds the programs and uploads the
 * primitives; later calls need the same context to be current. render picks effects and picture
 * size from the quality level, then runs probes, shadows, scene, post passes and UI in that order,
 * all sharing the state in Impl. OpenGL errors are collected at the end of the larger calls and
 * kept as a count and a last message.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/render/gl/program.hpp"
#include "engine/render/gl/renderer_impl.hpp"
#include "engine/render/gl/shaders.hpp"
#include "engine/render/visibility.hpp"

namespace engine {

// The order matters: nothing can be called before gl::load, and gles has to be known before
// create_programs because it decides the shader prelude. A missing entry point or a shader that
// does not build throws.
Renderer::Renderer(GlProcLoader loader, int width, int height) : impl_(std::make_unique<Impl>()) {
    Impl& r = *impl_;
    const std::string missing = gl::load(r.gl, loader);
    if (!missing.empty()) throw std::runtime_error("OpenGL entry points missing: " + missing);
    const auto* version = reinterpret_cast<const char*>(r.gl.GetString(GL_VERSION));
    r.version = version ? version : "";
    // ES contexts report a string that starts with "OpenGL ES", while desktop ones start with the
    // version number, so only a match at position 0 counts.
    r.gles = r.version.rfind("OpenGL ES", 0) == 0;
    // A minimum of 1 keeps the aspect ratio from dividing by zero when a window is minimised or
    // has no size.
    r.width = std::max(width, 1);
    r.height = std::max(height, 1);
    r.create_programs();
    r.create_defaults();
    // These are the first uploads, so each primitive's mesh id equals its enum value; far_meshes
    // is indexed that way just below. Uploading anything earlier would shift every id.
    for (int p = 0; p < primitive_count; ++p) r.upload_mesh(make_primitive(static_cast<Primitive>(p)));
    // Round primitives far away: half the sides (a city has hundreds of poles, lamps and trees).
    r.far_meshes[size_t(Primitive::sphere)] = r.upload_mesh(make_sphere(0.5f, 12, 8));
    // upload_mesh appends to far_meshes too. The assignment evaluates its right side first, so the
    // subscript refers to the vector after it has grown.
    r.far_meshes[size_t(Primitive::capsule)] = r.upload_mesh(make_capsule(0.5f, 2.0f, 12, 4));
    r.far_meshes[size_t(Primitive::cylinder)] = r.upload_mesh(make_cylinder(0.5f, 2.0f, 12));
    r.drain_errors();
}

// The context must still be current. OpenGL ignores the name 0 in these delete calls, so objects
// that were never made need no test.
Renderer::~Renderer() {
    Impl& r = *impl_;
    const gl::Api& gl = r.gl;
    for (const GpuMesh& m : r.meshes) {
        gl.DeleteVertexArrays(1, &m.vao);
        GLuint b[] = {m.vbo, m.ibo};
        gl.DeleteBuffers(2, b);
    }
    for (GLuint t : r.textures) gl.DeleteTextures(1, &t);
    for (auto& [gen, t] : r.atlas_textures) gl.DeleteTextures(1, &t);
    for (auto& [id, p] : r.probes) gl.DeleteTextures(1, &p.cube);
    gl.DeleteTextures(1, &r.white_texture);
    gl.DeleteFramebuffers(1, &r.probe_fbo);
    gl.DeleteRenderbuffers(1, &r.probe_depth);
    for (InstanceBatch* b : {&r.opaque, &r.transparent, &r.shadow_batch, &r.probe_batch})
        gl.DeleteBuffers(1, &b->buffer);
    gl.DeleteBuffers(1, &r.ui_vbo);
    GLuint vaos[] = {r.empty_vao, r.ui_vao};
    gl.DeleteVertexArrays(2, vaos);
    for (GLuint p : {r.sky_program, r.depth_program, r.extract_program, r.blur_program, r.vignette_program,
                     r.ui_program})
        gl.DeleteProgram(p);
    // Both arrays hold two programs, without and with the UI picture.
    for (int ui = 0; ui < 2; ++ui) {
        gl.DeleteProgram(r.fxaa[ui].id);
        gl.DeleteProgram(r.present[ui].id);
    }
    for (auto& [bits, p] : r.composites) gl.DeleteProgram(p.id);
    for (auto& [key, p] : r.scene_programs) gl.DeleteProgram(p.id);
    gl::destroy_targets(gl, r.targets);
}

// Building the fixed programs here makes a broken shader fail at start-up. Composite variants, and
// scene variants beyond the first two, are built when first used.
void Renderer::Impl::create_programs() {
    namespace s = gl::shaders;
    auto loc = [&](GLuint p, const char* name) { return gl.GetUniformLocation(p, name); };
    // The variants every level starts with, so no level compiles its first frame's shader mid-game.
    scene_program(scene_variant(0, false, true));
    scene_program(scene_variant(0, false, false));

    sky_program = gl::build_program(gl, gles, s::sky_vertex, s::sky_fragment, "sky");
    sky_inv_view_proj = loc(sky_program, "u_inv_view_proj");
    sky_eye = loc(sky_program, "u_eye");
    sky_horizon = loc(sky_program, "u_horizon");
    sky_zenith = loc(sky_program, "u_zenith");
    sky_sun = loc(sky_program, "u_sun");
    sky_vignette = loc(sky_program, "u_vignette");

    depth_program = gl::build_program(gl, gles, s::depth_vertex, s::depth_fragment, "shadow depth");
    depth_view_proj = loc(depth_program, "u_view_proj");

    extract_program =
        gl::build_program(gl, gles, s::fullscreen_vertex, s::bloom_extract_fragment, "bloom extract");
    extract_source = loc(extract_program, "u_source");
    extract_texel = loc(extract_program, "u_texel");
    extract_threshold = loc(extract_program, "u_threshold");

    blur_program = gl::build_program(gl, gles, s::fullscreen_vertex, s::blur_fragment, "blur");
    blur_source = loc(blur_program, "u_source");
    blur_direction = loc(blur_program, "u_direction");

    vignette_program = gl::build_program(gl, gles, s::fullscreen_vertex, s::vignette_fragment, "vignette");
    // Round 0 builds the window programs without the UI picture and round 1 with it, so post_pass
    // and present_pass can index by whether ui_frame.kept is above 0.
    for (int ui = 0; ui < 2; ++ui) {
        const char* defines = ui ? "#define HC_UI 1\n" : "";
        auto window_program = [&](const char* fragment, const char* name) {
            WindowProgram p;
            p.id = gl::build_program(gl, gles, s::fullscreen_vertex, fragment, name, defines);
            p.source = loc(p.id, "u_source");
            p.texel = loc(p.id, "u_texel");
            p.vignette = loc(p.id, "u_vignette");
            p.ui = loc(p.id, "u_ui");
            return p;
        };
        fxaa[ui] = window_program(s::fxaa_fragment, "fxaa");
        present[ui] = window_program(s::present_fragment, "present");
    }

    ui_program = gl::build_program(gl, gles, s::ui_vertex, s::ui_fragment, "ui");
    ui_screen = loc(ui_program, "u_screen");
    ui_texture = loc(ui_program, "u_texture");
}

// The variant packs the shader's switches: the two low bits are the shadow mode, 4 is the probe, 8
// vertex lighting and 16 the vignette. Variant 22 is 16 + 4 + 2, which gives SHADOW_MODE 2, PROBE
// 1, VERTEX_LIT 0 and VIGNETTE 1. Each variant is compiled once and then found in scene_programs.
const SceneProgram& Renderer::Impl::scene_program(uint32_t variant) {
    if (const auto it = scene_programs.find(variant); it != scene_programs.end()) return it->second;
    const int shadow_mode = int(variant & 3u);
    // Every switch is written out, also when it is 0, so the shader can test values and not just
    // whether a name is defined.
    const std::string defines = "#define SHADOW_MODE " + std::to_string(shadow_mode) + "\n#define PROBE " +
                                ((variant & 4u) ? "1" : "0") + "\n#define VERTEX_LIT " +
                                ((variant & 8u) ? "1" : "0") + "\n#define VIGNETTE " +
                                ((variant & 16u) ? "1" : "0") + "\n";
    SceneProgram sp;
    sp.id =
        gl::build_program(gl, gles, gl::shaders::scene_vertex, gl::shaders::scene_fragment, "scene", defines);
    auto loc = [&](const char* name) { return gl.GetUniformLocation(sp.id, name); };
    sp.view_proj = loc("u_view_proj");
    sp.shadow_matrix = loc("u_shadow_matrix");
    sp.eye = loc("u_eye");
    sp.sky = loc("u_sky");
    sp.ground = loc("u_ground");
    sp.dir_count = loc("u_dir_count");
    sp.dir_direction = loc("u_dir_direction");
    sp.dir_color = loc("u_dir_color");
    sp.light_count = loc("u_light_count");
    sp.light_position = loc("u_light_position");
    sp.light_color = loc("u_light_color");
    sp.light_spot = loc("u_light_spot");
    sp.fog = loc("u_fog");
    sp.fog_color = loc("u_fog_color");
    sp.fog_center = loc("u_fog_center");
    sp.shadow_texel = loc("u_shadow_texel");
    sp.shadow_bias = loc("u_shadow_bias");
    sp.shadow_map = loc("u_shadow_map");
    sp.probe = loc("u_probe");
    sp.probe_strength = loc("u_probe_strength");
    sp.inv_screen = loc("u_inv_screen");
    return scene_programs.emplace(variant, sp).first->second;
}

void Renderer::Impl::create_defaults() {
    const uint8_t white[4] = {255, 255, 255, 255};
    // Stands in where a sampler has no picture of its own, as in the composite pass when bloom is
    // off.
    white_texture = gl::make_texture_2d(gl, 1, 1, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_NEAREST, white);
    gl.GenVertexArrays(1, &empty_vao);

    gl.GenVertexArrays(1, &ui_vao);
    gl.GenBuffers(1, &ui_vbo);
    gl.BindVertexArray(ui_vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, ui_vbo);
    gl.EnableVertexAttribArray(0);
    // The pointers record the buffer bound at this moment, so ui_vbo must be bound first. The
    // offsets are written by hand: two floats at byte 0, two at 8 and four at 16. A change to the
    // order or size of UiVertex's fields has to be repeated here.
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(0));
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(8));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(16));
    gl.BindVertexArray(0);

    for (InstanceBatch* b : {&opaque, &transparent, &shadow_batch, &probe_batch})
        gl.GenBuffers(1, &b->buffer);
}

// The id is an index shared by meshes, bounds and far_meshes, so the three must always grow
// together. An empty mesh is accepted; write_mesh uses one to obtain the buffers and fills them
// afterwards.
MeshId Renderer::Impl::upload_mesh(const MeshData& mesh) {
    GpuMesh g;
    gl.GenVertexArrays(1, &g.vao);
    gl.GenBuffers(1, &g.vbo);
    gl.GenBuffers(1, &g.ibo);
    gl.BindVertexArray(g.vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, g.vbo);
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(Vertex)), mesh.vertices.data(),
                  GL_STATIC_DRAW);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                           reinterpret_cast<void*>(offsetof(Vertex, position)));
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                           reinterpret_cast<void*>(offsetof(Vertex, normal)));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                           reinterpret_cast<void*>(offsetof(Vertex, uv)));
    // Attributes 3 to 8 advance once per instance instead of once per vertex. Only that rate is
    // stored here; they have no buffer yet.
    for (GLuint a = 3; a <= 8; ++a) gl.VertexAttribDivisor(a, 1);
    // The index buffer binding belongs to the vertex array, so it has to be made while g.vao is
    // still bound.
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint32_t)),
                  mesh.indices.data(), GL_STATIC_DRAW);
    gl.BindVertexArray(0);
    g.index_count = GLsizei(mesh.indices.size());
    meshes.push_back(g);
    bounds.push_back(bounding_sphere(mesh));
    // no_mesh means that there is no coarser version for the distance; the constructor replaces it
    // for the round primitives.
    far_meshes.push_back(no_mesh);
    return MeshId(meshes.size() - 1);
}

// Only the latest message is kept, while the count keeps growing.
void Renderer::Impl::note_error(std::string message) {
    ++errors;
    last_error = std::move(message);
}

// GetError hands out one recorded error per call, so it is asked until none is left. The limit of
// 32 ends the loop on a context that reports an error every time, as a lost one can.
void Renderer::Impl::drain_errors() {
    for (int guard = 0; guard < 32; ++guard) {
        const GLenum e = gl.GetError();
        if (e == GL_NO_ERROR) break;
        char text[64];
        std::snprintf(text, sizeof text, "OpenGL error 0x%04x", unsigned(e));
        note_error(text);
    }
}

// Only stores the size. The next render works out the scene size from it and asks for targets to
// match.
void Renderer::resize(int width, int height) {
    impl_->width = std::max(width, 1);
    impl_->height = std::max(height, 1);
}

int Renderer::width() const {
    return impl_->width;
}
int Renderer::height() const {
    return impl_->height;
}

// Only a mesh made by this method is rewritten in place. An id that is out of range or belongs to
// a static mesh, such as a primitive, gets a new mesh instead, so the caller must keep the id
// returned. Later writes may leave the indices empty to keep the old ones, which the new vertices
// must then still satisfy.
MeshId Renderer::Impl::write_mesh(MeshId id, std::span<const Vertex> vertices,
                                  std::span<const uint32_t> indices) {
    if (vertices.empty()) return no_mesh;
    const bool fresh = id >= meshes.size() || !meshes[id].dynamic;
    if (fresh) {
        // A new mesh has no earlier indices to fall back on, so without them there is nothing to
        // draw.
        if (indices.empty()) return no_mesh;
        MeshData empty;
        id = upload_mesh(empty);
        meshes[id].dynamic = true;
    }
    // Taken only now because upload_mesh may have moved the vector's elements.
    GpuMesh& g = meshes[id];
    // Orphaning each frame's storage lets the driver keep drawing last frame's while this one fills.
    const size_t vbytes = vertices.size_bytes();
    gl.BindBuffer(GL_ARRAY_BUFFER, g.vbo);
    // The storage never shrinks. After a write of 4000 bytes, one of 2400 still allocates 4000 and
    // fills the first 2400, so the size stays steady while the content varies.
    if (vbytes > g.vertex_bytes) g.vertex_bytes = vbytes;
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.vertex_bytes), nullptr, GL_STREAM_DRAW);
    gl.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vbytes), vertices.data());
    if (!indices.empty()) {
        // The index buffer belongs to the mesh's vertex array.
        gl.BindVertexArray(g.vao);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size_bytes()), indices.data(),
                      GL_STATIC_DRAW);
        gl.BindVertexArray(0);
        g.index_bytes = indices.size_bytes();
        g.index_count = GLsizei(indices.size());
    }
    // The old sphere no longer fits once the vertices have moved.
    bounds[id] = bounding_sphere(vertices);
    return id;
}

MeshId Renderer::write_mesh(MeshId mesh, std::span<const Vertex> vertices,
                            std::span<const uint32_t> indices) {
    const MeshId id = impl_->write_mesh(mesh, vertices, indices);
    impl_->drain_errors();
    return id;
}

MeshId Renderer::add_mesh(const MeshData& mesh) {
    const MeshId id = impl_->upload_mesh(mesh);
    impl_->drain_errors();
    return id;
}

size_t Renderer::mesh_count() const {
    return impl_->meshes.size();
}

TextureId Renderer::add_texture(const Image& image) {
    Impl& r = *impl_;
    // Four bytes per pixel are required, so a 64x32 image must hold exactly 8192. The sides are
    // widened before they are multiplied, which keeps large images from overflowing int.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != size_t(image.width) * size_t(image.height) * 4) {
        r.note_error("texture with no pixels");
        return 0;
    }
    // Upload with row 0 at v = 0, so UI v runs down the image like its rows.
    const GLuint tex = gl::make_texture_2d(r.gl, image.width, image.height, GL_RGBA8, GL_RGBA,
                                           GL_UNSIGNED_BYTE, GL_LINEAR, image.rgba.data());
    // Both calls act on the texture bound to the active unit, so they count on tex still being
    // bound after make_texture_2d.
    r.gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    r.gl.GenerateMipmap(GL_TEXTURE_2D);
    r.textures.push_back(tex);
    r.texture_sizes.emplace_back(float(image.width), float(image.height));
    r.drain_errors();
    // The id is the count after the push, so the first texture is 1 and 0 is left to mean failure.
    // Texture id sits at index id - 1.
    return TextureId(r.textures.size());
}

TextureId Renderer::load_texture(const std::string& path) {
    Impl& r = *impl_;
    if (const auto it = r.texture_by_path.find(path); it != r.texture_by_path.end()) return it->second;
    std::string error;
    const auto image = load_image(path, &error);
    TextureId id = 0;
    if (image) {
        id = add_texture(*image);
    } else {
        r.last_error = "cannot load texture " + error;
    }
    // A failure is remembered as 0 as well, so a missing file is not searched for again on every
    // call. A file that appears later under the same path is not picked up.
    r.texture_by_path.emplace(path, id);
    return id;
}

// Only records the path; ui_font opens the file at the next request, and clearing font_tried
// allows that attempt even after a failure. The old Font is destroyed, so a pointer from an
// earlier font() call must not be used afterwards.
void Renderer::set_font(const std::string& path) {
    impl_->font_path = path;
    impl_->font.reset();
    impl_->font_tried = false;
    impl_->ui_plan.forget();
}

// Matters for the font only while no attempt has been made, because ui_font searches this
// directory once and then keeps the outcome until set_font.
void Renderer::set_content_dir(const std::string& dir) {
    impl_->content_dir = dir;
}

Font* Renderer::font() {
    return impl_->ui_font();
}

// Loads the font on first use and tries only once, so a missing or broken file costs one attempt
// and not one per frame. Returns null after a failure, with the reason in last_error; callers have
// to handle that.
Font* Renderer::Impl::ui_font() {
    if (font || font_tried) return font.get();
    font_tried = true;
    const std::string path = font_path.empty() ? find_default_font(content_dir) : font_path;
    if (path.empty()) {
        last_error = "no font found; text is not drawn";
        return nullptr;
    }
    try {
        font = std::make_unique<Font>(path);
    } catch (const std::exception& e) {
        last_error = e.what();
    }
    return font.get();
}

void Renderer::set_instancing(bool on) {
    impl_->instancing = on;
}

const RenderStats& Renderer::stats() const {
    return impl_->stats;
}

// Waits until the GPU has completed all earlier commands, unlike flush, which only sends them off.
void Renderer::finish() {
    impl_->gl.Finish();
}

void Renderer::flush() {
    impl_->gl.Flush();
}

// The order of the steps carries data from one to the next: the targets must fit before the scene
// is drawn, the shadow matrix must exist before scene_pass, and prepare_ui must come before
// post_pass.
void Renderer::render(const RenderFrame& frame) {
    Impl& r = *impl_;
    const gl::Api& gl = r.gl;
    // Cleared first because the passes add to these counts as they draw.
    r.stats = RenderStats{};
    r.stats.instances = uint32_t(frame.instances.size());
    const QualityParams q = quality_params(frame.quality_level);
    r.effects = effects_at(q, frame.post);
    const PostEffects& fx = r.effects;
    // Every effect but the vignette needs the picture offscreen; the vignette alone is a blended
    // pass over the window, or the scene shader's own darkening.
    const bool offscreen_effect =
        fx.bloom || fx.anti_aliasing || fx.ambient_occlusion || fx.screen_space_reflection || fx.motion_blur;
    const float scale = render_scale_at(q, frame.render_scale);
    // A 1280x720 window at scale 0.75 gives a 960x540 scene. The clamp keeps at least one pixel
    // and never exceeds the window, even for a scale above 1.
    r.scene_width = std::clamp(int(std::lround(float(r.width) * scale)), 1, r.width);
    r.scene_height = std::clamp(int(std::lround(float(r.height) * scale)), 1, r.height);
    const bool scaled = r.scene_width != r.width || r.scene_height != r.height;
    r.stats.scene_width = r.scene_width;
    r.stats.scene_height = r.scene_height;
    // A full-size frame with no such effect and no multisampling draws straight into the window
    // and needs no offscreen buffers; they are freed (about 16 MB at 1280x720) until a frame
    // needs them again.
    bool direct = !offscreen_effect && q.msaa_samples == 0 && !scaled;
    if (direct) {
        gl::release_frame_targets(gl, r.targets);
    } else {
        gl::ensure_frame_targets(gl, r.targets, r.scene_width, r.scene_height, q.msaa_samples, q.hdr,
                                 offscreen_effect);
        // The targets may come back with no multisampling although some was asked for. Nothing
        // then calls for an offscreen picture unless there is an effect or scaling, so the frame
        // can still go straight to the window.
        direct = !offscreen_effect && r.targets.actual_samples == 0 && !scaled;
    }
    r.stats.msaa_samples = r.targets.actual_samples;

    // Uses the window's shape, not the scene's, so rounding the scaled size does not distort the
    // picture.
    const float aspect = float(r.width) / float(r.height);
    const Mat4 view = view_matrix(frame.camera);
    const Mat4 proj = projection_matrix(frame.camera, aspect);
    const Mat4 view_proj = proj * view;
    const Frustum frustum = Frustum::from_matrix(view_proj);
    const Vec3 eye = frame.camera.position;

    // Has to come before the shadow decision further down, which reads r.lights.
    r.gather_lights(frame, frustum, eye, q);

    // Levels without reflections capture no probe.
    for (const RenderProbe& p : frame.probes) {
        if (q.probe_size <= 0) break;
        // A probe is captured when it asks for it, when its id is new, or when the quality level
        // has changed its size. Position and intensity are copied every frame, so they can change
        // without a new capture.
        const auto it = r.probes.find(p.id);
        if (p.refresh || it == r.probes.end() || it->second.size != q.probe_size)
            r.capture_probe(frame, p, q);
        r.probes[p.id].position = p.position;
        r.probes[p.id].intensity = p.intensity;
    }

    Mat4 shadow_matrix(0.0f);
    const bool shadows = q.shadow_map_size > 0 && r.lights.dir0_shadows;
    if (shadows) {
        shadow_matrix = r.shadow_pass(frame, q);
    } else {
        gl::ensure_shadow_target(gl, r.targets, 0);
    }
    // With the sky behind, every pixel is the scene's or the sky's: when no effect pass follows,
    // they darken their own pixels for the vignette, which spares a pass over the whole picture.
    const bool vignette_in_scene = !offscreen_effect && fx.vignette && frame.sky;
    r.scene_pass(frame, q, view_proj, shadow_matrix, shadows, direct, vignette_in_scene);
    // A frame drawn offscreen ends in a pass over the whole window, which lays the UI's kept
    // picture on top; the rest of the UI is drawn over the window after it.
    r.prepare_ui(frame.ui, !direct);
    // Just one place applies the vignette: the scene shader, a pass inside post_pass, or this
    // overlay. An overlay on top of the scene shader's would darken the edges twice.
    if (!direct) {
        r.post_pass(frame, proj, view, view_proj, vignette_in_scene);
    } else if (fx.vignette && !vignette_in_scene) {
        r.vignette_overlay();
    }
    // Comes last so that neither the effects nor the vignette touch this part of the UI. With 10
    // commands of which 6 are kept, it draws those from index 6 up to 10.
    r.ui_pass(frame.ui, r.ui_frame.kept, frame.ui.commands().size(), 0);
    // Stored only after post_pass has used the previous value; any earlier, motion blur would
    // compare the frame with itself.
    r.prev_view_proj = view_proj;
    r.has_prev = true;
    r.drain_errors();
}

// Reads the window's framebuffer into memory and so waits for the GPU to finish drawing it.
Image Renderer::read_pixels() {
    Impl& r = *impl_;
    Image img;
    img.width = r.width;
    img.height = r.height;
    img.rgba.resize(size_t(r.width) * size_t(r.height) * 4);
    r.gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    r.gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    r.gl.ReadPixels(0, 0, r.width, r.height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    // OpenGL's rows run bottom up; images run top down. The window shows no alpha.
    const size_t row = size_t(r.width) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from both ends towards the middle. With a height of 5, rows 0 and 4 change
    // places, then 1 and 3, and row 2 stays where it is.
    for (int y = 0; y < r.height / 2; ++y) {
        uint8_t* a = img.rgba.data() + size_t(y) * row;
        uint8_t* b = img.rgba.data() + size_t(r.height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    r.drain_errors();
    return img;
}

bool Renderer::save_png(const std::string& path) {
    const Image img = read_pixels();
    // The engine:: prefix is needed because the member of the same name hides the free function.
    if (engine::save_png(img, path)) return true;
    impl_->last_error = "cannot write " + path;
    return false;
}

bool Renderer::gles() const {
    return impl_->gles;
}
std::string Renderer::gl_version() const {
    return impl_->version;
}
// Counts calls of note_error, so an image refused by add_texture is included along with real
// OpenGL errors.
uint32_t Renderer::gl_errors() const {
    return impl_->errors;
}
// Also carries failures that gl_errors does not count, since load_texture, ui_font and save_png
// set the text directly. It is not cleared by a later success.
const std::string& Renderer::last_error() const {
    return impl_->last_error;
}

}  // namespace engine
