/*
 * Creates and frees the textures, renderbuffers and framebuffers the passes draw into, all
 * recorded in one Targets. The ensure functions can be called every frame: they compare the wanted
 * size and settings with those recorded and rebuild only on a difference. A name of 0 means no
 * object, and OpenGL ignores 0 on deletion, so the freeing code needs no checks. The OpenGL
 * context must be current, and a rebuild ends with framebuffer 0 bound, so callers bind their
 * target afterwards.
 */
#include "engine/render/gl/targets.hpp"

#include <algorithm>

namespace engine::gl {

// Leaves the new texture bound, which ensure_shadow_target relies on to set its comparison mode.
// The filter must be set, since the default minifying filter wants mipmaps and only level 0
// exists.
GLuint make_texture_2d(const Api& gl, int width, int height, GLenum internal_format, GLenum format,
                       GLenum type, GLenum filter, const void* pixels) {
    GLuint tex = 0;
    gl.GenTextures(1, &tex);
    gl.BindTexture(GL_TEXTURE_2D, tex);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GLint(internal_format), width, height, 0, format, type, pixels);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(filter));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(filter));
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return tex;
}

namespace {

void free_frame(const Api& gl, Targets& t) {
    GLuint fbos[] = {t.msaa_fbo, t.scene_fbo, t.ldr_fbo, t.bloom_fbo[0], t.bloom_fbo[1]};
    gl.DeleteFramebuffers(5, fbos);
    GLuint rbs[] = {t.msaa_color, t.msaa_depth};
    gl.DeleteRenderbuffers(2, rbs);
    GLuint texs[] = {t.scene_color, t.scene_depth, t.ldr_color, t.bloom_color[0], t.bloom_color[1]};
    gl.DeleteTextures(5, texs);
    t.msaa_fbo = t.msaa_color = t.msaa_depth = 0;
    t.scene_fbo = t.scene_color = t.scene_depth = 0;
    t.ldr_fbo = t.ldr_color = 0;
    t.bloom_fbo[0] = t.bloom_fbo[1] = t.bloom_color[0] = t.bloom_color[1] = 0;
}

// Leaves the framebuffer bound, so that the depth attachment and the call to complete that follow
// act on it.
GLuint fbo_with_color(const Api& gl, GLuint color) {
    GLuint fbo = 0;
    gl.GenFramebuffers(1, &fbo);
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    return fbo;
}

bool complete(const Api& gl) {
    return gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Returns false when a needed framebuffer is incomplete, leaving the objects made so far in t for
// free_frame; failed multisampling alone does not count as a failure.
bool build_frame(const Api& gl, Targets& t, bool hdr, int samples, bool post) {
    const GLenum color_format = hdr ? GL_RGBA16F : GL_RGBA8;
    const GLenum color_type = hdr ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE;
    const int w = t.width, h = t.height;

    // Made even with multisampling, because shaders can sample these textures but not the
    // renderbuffers below.
    t.scene_color = make_texture_2d(gl, w, h, color_format, GL_RGBA, color_type, GL_LINEAR);
    t.scene_depth =
        make_texture_2d(gl, w, h, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, GL_NEAREST);
    t.scene_fbo = fbo_with_color(gl, t.scene_color);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.scene_depth, 0);
    if (!complete(gl)) return false;

    t.actual_samples = 0;
    if (samples > 1) {
        gl.GenRenderbuffers(1, &t.msaa_color);
        gl.BindRenderbuffer(GL_RENDERBUFFER, t.msaa_color);
        gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, color_format, w, h);
        gl.GenRenderbuffers(1, &t.msaa_depth);
        gl.BindRenderbuffer(GL_RENDERBUFFER, t.msaa_depth);
        gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        gl.GenFramebuffers(1, &t.msaa_fbo);
        gl.BindFramebuffer(GL_FRAMEBUFFER, t.msaa_fbo);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.msaa_color);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.msaa_depth);
        if (complete(gl)) {
            t.actual_samples = samples;
        } else {
            // Without multisampling the frame can still be drawn into scene_fbo; actual_samples
            // stays 0 to tell that this is the case.
            gl.DeleteFramebuffers(1, &t.msaa_fbo);
            GLuint rbs[] = {t.msaa_color, t.msaa_depth};
            gl.DeleteRenderbuffers(2, rbs);
            t.msaa_fbo = t.msaa_color = t.msaa_depth = 0;
        }
    }

    if (!post) return true;
    t.ldr_color = make_texture_2d(gl, w, h, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
    t.ldr_fbo = fbo_with_color(gl, t.ldr_color);
    if (!complete(gl)) return false;

    // A quarter of each side: 1920 by 1080 gives 480 by 270, and a width of 3 gives 1, since 3 / 4
    // is 0 in integers.
    t.bloom_width = std::max(1, w / 4);
    t.bloom_height = std::max(1, h / 4);
    for (int i = 0; i < 2; ++i) {
        t.bloom_color[i] =
            make_texture_2d(gl, t.bloom_width, t.bloom_height, color_format, GL_RGBA, color_type, GL_LINEAR);
        t.bloom_fbo[i] = fbo_with_color(gl, t.bloom_color[i]);
        if (!complete(gl)) return false;
    }
    return true;
}

}  // namespace

void ensure_frame_targets(const Api& gl, Targets& t, int width, int height, int samples, bool hdr,
                          bool post) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (t.scene_fbo && t.width == width && t.height == height && t.samples == samples &&
        t.wanted_hdr == hdr && t.post == post)
        return;
    free_frame(gl, t);
    t.width = width;
    t.height = height;
    // The request is kept, not what was granted: asking for 8 samples where 4 is the limit must
    // still match on the next call, or the targets would be rebuilt each time.
    t.samples = samples;
    t.wanted_hdr = hdr;
    t.post = post;
    GLint max_samples = 0;
    gl.GetIntegerv(GL_MAX_SAMPLES, &max_samples);
    const int usable = std::min(samples, int(max_samples));
    t.hdr = hdr && build_frame(gl, t, true, usable, post);
    // Half-float colour may not be renderable, so a failed attempt is cleared and repeated with
    // 8-bit colour. When hdr was not asked for, there is nothing left to free here.
    if (!t.hdr) {
        free_frame(gl, t);
        build_frame(gl, t, false, usable, post);
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Keeps the shadow and UI targets. With scene_fbo at 0 the next ensure_frame_targets call builds
// afresh.
void release_frame_targets(const Api& gl, Targets& t) {
    if (!t.scene_fbo) return;
    free_frame(gl, t);
    t.width = t.height = t.samples = t.actual_samples = 0;
}

// A size of 0 or less just frees the target.
void ensure_shadow_target(const Api& gl, Targets& t, int size) {
    if (t.shadow_size == size) return;
    gl.DeleteFramebuffers(1, &t.shadow_fbo);
    gl.DeleteTextures(1, &t.shadow_depth);
    t.shadow_fbo = t.shadow_depth = 0;
    t.shadow_size = size;
    if (size <= 0) return;
    t.shadow_depth =
        make_texture_2d(gl, size, size, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, GL_LINEAR);
    // Turns a read through sampler2DShadow into a test: 1, meaning lit, where the reference depth
    // is at most the stored one.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    gl.GenFramebuffers(1, &t.shadow_fbo);
    gl.BindFramebuffer(GL_FRAMEBUFFER, t.shadow_fbo);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.shadow_depth, 0);
    const GLenum none = GL_NONE;
    // There is no colour attachment, so drawing and reading colour are switched off for this
    // framebuffer.
    gl.DrawBuffers(1, &none);
    gl.ReadBuffer(GL_NONE);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

void ensure_ui_target(const Api& gl, Targets& t, int width, int height) {
    if (t.ui_width == width && t.ui_height == height) return;
    gl.DeleteFramebuffers(1, &t.ui_fbo);
    gl.DeleteTextures(1, &t.ui_color);
    t.ui_fbo = t.ui_color = 0;
    t.ui_width = t.ui_height = 0;
    if (width <= 0 || height <= 0) return;
    // Fresh storage has undefined contents, so the UI must be drawn again after a resize. with_ui
    // reads it texel for pixel, hence no filtering.
    t.ui_color = make_texture_2d(gl, width, height, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_NEAREST);
    t.ui_fbo = fbo_with_color(gl, t.ui_color);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    t.ui_width = width;
    t.ui_height = height;
}

void destroy_targets(const Api& gl, Targets& t) {
    free_frame(gl, t);
    ensure_shadow_target(gl, t, 0);
    ensure_ui_target(gl, t, 0, 0);
}

}  // namespace engine::gl
