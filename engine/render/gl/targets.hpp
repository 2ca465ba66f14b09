#pragma once
#include "engine/render/gl/gl_api.hpp"

namespace engine::gl {

// The offscreen buffers of one frame size: the (multisampled) scene, its resolved colour and
// depth, the post-effect intermediates and the shadow map.
struct Targets {
    int width = 0, height = 0;
    int samples = 0;         // what was asked
    int actual_samples = 0;  // what the context gave
    bool hdr = true;         // half-float colour; falls back to 8 bits where not renderable
    bool wanted_hdr = true;
    bool post = false;  // the effect passes' buffers (ldr, bloom) are made
    GLuint msaa_fbo = 0, msaa_color = 0, msaa_depth = 0;
    GLuint scene_fbo = 0, scene_color = 0, scene_depth = 0;
    GLuint ldr_fbo = 0, ldr_color = 0;
    GLuint bloom_fbo[2] = {0, 0}, bloom_color[2] = {0, 0};
    int bloom_width = 0, bloom_height = 0;
    int shadow_size = 0;
    GLuint shadow_fbo = 0, shadow_depth = 0;
    // The UI's kept picture, at the window's size, premultiplied by its alpha.
    int ui_width = 0, ui_height = 0;
    GLuint ui_fbo = 0, ui_color = 0;
};

// (Re)creates the frame buffers when the size, sample count, colour depth or need of effect
// buffers changed. Without `hdr` the scene is drawn in 8 bits a channel, which a software
// rasteriser writes and filters far faster than half floats. Without `post` only the scene's
// buffers are made (a picture that is only scaled up needs no others).
void ensure_frame_targets(const Api& gl, Targets& t, int width, int height, int samples, bool hdr, bool post);
// Frees the frame buffers (not the shadow map); the next ensure_frame_targets makes them again.
void release_frame_targets(const Api& gl, Targets& t);
// (Re)creates the shadow map when its size changed; size 0 frees it.
void ensure_shadow_target(const Api& gl, Targets& t, int size);
// (Re)creates the UI's picture when its size changed; size 0 frees it.
void ensure_ui_target(const Api& gl, Targets& t, int width, int height);
void destroy_targets(const Api& gl, Targets& t);

GLuint make_texture_2d(const Api& gl, int width, int height, GLenum internal_format, GLenum format,
                       GLenum type, GLenum filter, const void* pixels = nullptr);

}  // namespace engine::gl
