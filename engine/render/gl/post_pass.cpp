/*
 * Turns the drawn scene into the window's picture with passes that each draw one triangle from an
 * empty vertex array. post_pass feeds the scene texture through an optional bloom chain, then a
 * composite shader variant picked by effect bits, then FXAA or the scaling pass; the last one to
 * run writes framebuffer 0. The pass that writes the window also samples the UI's kept picture, if
 * there is one, from texture unit 3. Frames drawn straight into the window skip all this and use
 * vignette_overlay at most.
 */
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/gl/program.hpp"
#include "engine/render/gl/renderer_impl.hpp"
#include "engine/render/gl/shaders.hpp"

namespace engine {

// Each new set of bits compiles a program the first time it is asked for, so switching effects
// costs a shader build in that frame. A failed build throws before anything is stored.
const CompositeProgram& Renderer::Impl::composite_program(uint32_t bits) {
    if (const auto it = composites.find(bits); it != composites.end()) return it->second;
    std::string defines;
    const std::pair<uint32_t, const char*> names[] = {
        {composite_bloom, "HC_BLOOM"}, {composite_vignette, "HC_VIGNETTE"}, {composite_ao, "HC_AO"},
        {composite_ssr, "HC_SSR"},     {composite_motion, "HC_MOTION"},     {composite_luma, "HC_LUMA"},
        {composite_ui, "HC_UI"},
    };
    // With composite_bloom and composite_luma set this gives "#define HC_BLOOM 1\n#define HC_LUMA
    // 1\n"; the order is the table's, whatever the bit values.
    for (const auto& [bit, name] : names)
        if (bits & bit) defines += std::string("#define ") + name + " 1\n";
    CompositeProgram p;
    p.id = gl::build_program(gl, gles, gl::shaders::fullscreen_vertex, gl::shaders::composite_fragment,
                             "composite", defines);
    // A uniform that a variant does not use gets location -1, and OpenGL ignores writes to -1.
    // That is why post_pass can set all of them without looking at the bits.
    auto loc = [&](const char* name) { return gl.GetUniformLocation(p.id, name); };
    p.scene = loc("u_scene");
    p.depth = loc("u_depth");
    p.bloom = loc("u_bloom");
    p.texel = loc("u_texel");
    p.near_far = loc("u_near_far");
    p.up_view = loc("u_up_view");
    p.proj = loc("u_proj");
    p.inv_proj = loc("u_inv_proj");
    p.inv_view_proj = loc("u_inv_view_proj");
    p.prev_view_proj = loc("u_prev_view_proj");
    p.ui = loc("u_ui");
    return composites.emplace(bits, p).first->second;
}

// vignette_done says that the scene shader has already darkened its pixels; no pass here may then
// do it again. prepare_ui must have run, because ui_frame.kept picks the shader variants.
void Renderer::Impl::post_pass(const RenderFrame& frame, const Mat4& proj, const Mat4& view,
                               const Mat4& view_proj, bool vignette_done) {
    const PostEffects& fx = effects;
    const gl::Targets& t = targets;
    // State left by the scene would otherwise reject, clip or blend the fullscreen triangle; every
    // pass here replaces the pixels it covers.
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_BLEND);
    gl.Disable(GL_SCISSOR_TEST);
    // A core profile context refuses to draw without a bound vertex array, even when no attribute
    // is read.
    gl.BindVertexArray(empty_vao);
    gl.ActiveTexture(GL_TEXTURE0);
    auto draw = [&] {
        gl.DrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.draw_calls;
        ++stats.post_draw_calls;
    };

    if (fx.bloom) {
        gl.BindFramebuffer(GL_FRAMEBUFFER, t.bloom_fbo[0]);
        gl.Viewport(0, 0, t.bloom_width, t.bloom_height);
        gl.UseProgram(extract_program);
        gl.Uniform1i(extract_source, 0);
        // The texel is that of the scene picture being read, not of the bloom target being
        // written.
        gl.Uniform2f(extract_texel, 1.0f / float(t.width), 1.0f / float(t.height));
        // Only light beyond white glows; without half-float colour, near-white has to do.
        gl.Uniform1f(extract_threshold, t.hdr ? 1.0f : 0.85f);
        gl.BindTexture(GL_TEXTURE_2D, t.scene_color);
        draw();
        gl.UseProgram(blur_program);
        gl.Uniform1i(blur_source, 0);
        // Each round blurs sideways from texture 0 into 1, then vertically from 1 back into 0, so
        // no texture is read while it is being written. The result ends in bloom_color[0], which
        // the composite pass samples.
        for (int pass = 0; pass < 2; ++pass) {
            gl.BindFramebuffer(GL_FRAMEBUFFER, t.bloom_fbo[1]);
            gl.BindTexture(GL_TEXTURE_2D, t.bloom_color[0]);
            gl.Uniform2f(blur_direction, 1.0f / float(t.bloom_width), 0.0f);
            draw();
            gl.BindFramebuffer(GL_FRAMEBUFFER, t.bloom_fbo[0]);
            gl.BindTexture(GL_TEXTURE_2D, t.bloom_color[1]);
            gl.Uniform2f(blur_direction, 0.0f, 1.0f / float(t.bloom_height));
            draw();
        }
    }

    // A picture drawn smaller than the window with no effect but the vignette goes straight to
    // the scaling pass; any other reaches the window through the composite pass.
    const bool scaled = t.width != width || t.height != height;
    // !scaled brings in a full-size frame without effects, such as a multisampled one, since no
    // scaling pass would carry it to the window. A 960x540 scene in a 1280x720 window with only
    // the vignette gives false.
    const bool composite = fx.bloom || fx.anti_aliasing || fx.ambient_occlusion ||
                           fx.screen_space_reflection || fx.motion_blur || !scaled;
    if (composite) {
        uint32_t bits = 0;
        if (fx.bloom) bits |= composite_bloom;
        if (fx.vignette && !vignette_done) bits |= composite_vignette;
        if (fx.ambient_occlusion) bits |= composite_ao;
        if (fx.screen_space_reflection) bits |= composite_ssr;
        // Without a previous frame's matrix there is no motion to measure, so the first frame
        // leaves this out.
        if (fx.motion_blur && has_prev) bits |= composite_motion;
        if (fx.anti_aliasing) bits |= composite_luma;
        // FXAA and the scaling pass need the composite result as a texture, so it then goes to
        // ldr_fbo instead of the window.
        const bool to_window = !fx.anti_aliasing && !scaled;
        // The UI joins only in the pass that writes the window; added earlier, it would be
        // smoothed or scaled along with the scene.
        if (to_window && ui_frame.kept > 0) bits |= composite_ui;
        const CompositeProgram& c = composite_program(bits);

        gl.BindFramebuffer(GL_FRAMEBUFFER, to_window ? 0 : t.ldr_fbo);
        gl.Viewport(0, 0, t.width, t.height);
        gl.UseProgram(c.id);
        gl.Uniform1i(c.scene, 0);
        gl.Uniform1i(c.depth, 1);
        gl.Uniform1i(c.bloom, 2);
        gl.Uniform2f(c.texel, 1.0f / float(t.width), 1.0f / float(t.height));
        gl.Uniform2f(c.near_far, std::max(frame.camera.near_plane, 1e-4f), frame.camera.far_plane);
        // The w of 0 makes the view matrix turn the world's up axis without moving it.
        const Vec3 up_view = glm::normalize(Vec3(view * Vec4(0.0f, 1.0f, 0.0f, 0.0f)));
        gl.Uniform3f(c.up_view, up_view.x, up_view.y, up_view.z);
        const Mat4 inv_proj = glm::inverse(proj);
        const Mat4 inv_view_proj = glm::inverse(view_proj);
        const Mat4& prev = has_prev ? prev_view_proj : view_proj;
        gl.UniformMatrix4fv(c.proj, 1, GL_FALSE, glm::value_ptr(proj));
        gl.UniformMatrix4fv(c.inv_proj, 1, GL_FALSE, glm::value_ptr(inv_proj));
        gl.UniformMatrix4fv(c.inv_view_proj, 1, GL_FALSE, glm::value_ptr(inv_view_proj));
        gl.UniformMatrix4fv(c.prev_view_proj, 1, GL_FALSE, glm::value_ptr(prev));
        gl.ActiveTexture(GL_TEXTURE1);
        gl.BindTexture(GL_TEXTURE_2D, t.scene_depth);
        gl.ActiveTexture(GL_TEXTURE2);
        gl.BindTexture(GL_TEXTURE_2D, fx.bloom ? t.bloom_color[0] : white_texture);
        if (bits & composite_ui) bind_ui_picture(c.ui);
        gl.ActiveTexture(GL_TEXTURE0);
        // Unit 0 is bound last so that it stays active for the FXAA pass, which binds its source
        // without choosing a unit.
        gl.BindTexture(GL_TEXTURE_2D, t.scene_color);
        draw();
    }

    // FXAA runs at the window's size, reading the smaller picture's texels, so it scales up too.
    if (fx.anti_aliasing) {
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.Viewport(0, 0, width, height);
        // Index 1 holds the variant built with HC_UI, index 0 the one without.
        const WindowProgram& p = fxaa[ui_frame.kept > 0 ? 1 : 0];
        gl.UseProgram(p.id);
        gl.Uniform1i(p.source, 0);
        gl.Uniform2f(p.texel, 1.0f / float(t.width), 1.0f / float(t.height));
        if (ui_frame.kept > 0) bind_ui_picture(p.ui);
        gl.BindTexture(GL_TEXTURE_2D, t.ldr_color);
        draw();
    } else if (scaled) {
        present_pass(composite ? t.ldr_color : t.scene_color, fx.vignette && !vignette_done && !composite);
    }
    gl.BindVertexArray(0);
}

// Sets all the state it needs itself, so it does not depend on what ran before. It stretches
// source over the whole window, whatever its size.
void Renderer::Impl::present_pass(GLuint source, bool vignette) {
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.Viewport(0, 0, width, height);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_BLEND);
    gl.Disable(GL_SCISSOR_TEST);
    gl.BindVertexArray(empty_vao);
    const WindowProgram& p = present[ui_frame.kept > 0 ? 1 : 0];
    gl.UseProgram(p.id);
    gl.Uniform1i(p.source, 0);
    gl.Uniform1f(p.vignette, vignette ? 1.0f : 0.0f);
    if (ui_frame.kept > 0) bind_ui_picture(p.ui);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, source);
    gl.DrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.draw_calls;
    ++stats.post_draw_calls;
    gl.BindVertexArray(0);
}

// The program that owns sampler must be in use already, as Uniform1i writes to the current
// program. Unit 0 is active again on return.
void Renderer::Impl::bind_ui_picture(GLint sampler) {
    gl.Uniform1i(sampler, 3);
    gl.ActiveTexture(GL_TEXTURE3);
    gl.BindTexture(GL_TEXTURE_2D, targets.ui_color);
    gl.ActiveTexture(GL_TEXTURE0);
}

void Renderer::Impl::vignette_overlay() {
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_SCISSOR_TEST);
    gl.Enable(GL_BLEND);
    // Multiplies the window's colour by the shader's and keeps the window's alpha: 0.8 under an
    // output of 0.5 becomes 0.4. The picture is darkened in place, with no copy to sample.
    gl.BlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE);
    gl.BindVertexArray(empty_vao);
    gl.UseProgram(vignette_program);
    gl.DrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.draw_calls;
    ++stats.post_draw_calls;
    gl.Disable(GL_BLEND);
    gl.BindVertexArray(0);
}

}  // namespace engine
