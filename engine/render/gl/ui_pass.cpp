/*
 * Turns the commands of a UI draw list into textured triangles and draws them in list order, so
 * later commands cover earlier ones. prepare_ui asks ui_plan how many leading commands belong in a
 * kept offscreen picture, and redraws that picture only when the plan says so. ui_pass walks a
 * range of commands and fills ui_vertices and ui_batches through UiEmitter, images by way of
 * emit_image and text by way of laid-out glyphs. flush_ui then uploads the vertices once and
 * issues a draw call for each batch that has any.
 */
#include <algorithm>
#include <cmath>

#include "engine/render/gl/renderer_impl.hpp"
#include "engine/render/nine_slice.hpp"

namespace engine {
namespace {

constexpr float two_pi = 6.28318530718f;

// Appends to the vertex and batch lists it refers to. begin must come before the first vertex,
// because vertex counts into the last batch.
struct UiEmitter {
    std::vector<UiVertex>& vertices;
    std::vector<UiBatch>& batches;

    void begin(GLuint texture, const UiRect& clip) {
        // Only the last batch can be extended: joining an earlier one with the same texture and
        // clip would change the drawing order.
        if (!batches.empty() && batches.back().texture == texture && batches.back().clip == clip) return;
        batches.push_back({texture, clip, uint32_t(vertices.size()), 0});
    }
    void vertex(float x, float y, float u, float v, Vec4 color) {
        vertices.push_back({x, y, u, v, color});
        ++batches.back().count;
    }
    // Corners clockwise from the top left; `shear` slants the top edge right (italics).
    void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Vec4 color,
              float shear = 0.0f) {
        // Two triangles that share the diagonal from top left to bottom right. Only the y0
        // vertices take the shear, so the bottom edge stays in place.
        vertex(x0 + shear, y0, u0, v0, color);
        vertex(x1 + shear, y0, u1, v0, color);
        vertex(x1, y1, u1, v1, color);
        vertex(x0 + shear, y0, u0, v0, color);
        vertex(x1, y1, u1, v1, color);
        vertex(x0, y1, u0, v1, color);
    }
};

// The point where a ray from the rectangle's centre at clockwise angle `a` from straight up
// leaves the rectangle.
Vec2 radial_edge_point(const UiRect& r, float a) {
    const Vec2 c(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
    // Screen y grows downwards, so angle 0 gives (0, -1), straight up, and a quarter turn gives
    // (1, 0), to the right.
    const Vec2 d(std::sin(a), -std::cos(a));
    // Distances along the ray to the vertical and horizontal sides; the nearer one is the exit. In
    // a 200 by 100 rectangle at 45 degrees they are 141.4 and 70.7, so the point is centre + (50,
    // -50), on the top edge. A ray parallel to a side gets 1e30 and the other distance wins.
    const float tx = std::abs(d.x) > 1e-6f ? (r.w * 0.5f) / std::abs(d.x) : 1e30f;
    const float ty = std::abs(d.y) > 1e-6f ? (r.h * 0.5f) / std::abs(d.y) : 1e30f;
    return c + d * std::min(tx, ty);
}

void emit_image(UiEmitter& e, const UiCommand& c, GLuint texture, Vec2 texture_size) {
    const UiImageStyle& s = c.image;
    Vec4 color = s.color;
    color.w *= c.opacity;
    // The border counts only for an image that is neither filled nor rotated; otherwise the
    // picture is stretched as a whole.
    if (s.border != Vec4(0.0f) && s.fill == FillMethod::none && s.rotation == 0.0f) {
        SliceQuad parts[9];
        const int n = nine_slice(c.rect, s.uv, s.border, texture_size, s.border_scale, parts);
        e.begin(texture, c.clip);
        for (int i = 0; i < n; ++i) {
            const UiRect& r = parts[i].rect;
            const UiRect& t = parts[i].uv;
            e.quad(r.x, r.y, r.x + r.w, r.y + r.h, t.x, t.y, t.x + t.w, t.y + t.h, color);
        }
        return;
    }
    float x0 = c.rect.x, y0 = c.rect.y, x1 = c.rect.x + c.rect.w, y1 = c.rect.y + c.rect.h;
    float u0 = s.uv.x, v0 = s.uv.y, u1 = s.uv.x + s.uv.w, v1 = s.uv.y + s.uv.h;
    const float amount = std::clamp(s.fill_amount, 0.0f, 1.0f);
    // Returns before begin, so an empty fill opens no batch.
    if (s.fill != FillMethod::none && amount <= 0.0f) return;
    e.begin(texture, c.clip);
    switch (s.fill) {
        case FillMethod::none:
            break;
        // Position and texture coordinate are cut by the same share, so the picture is uncovered,
        // not squeezed. With x 10, width 200 and amount 0.25, origin 0 keeps 10 to 60 and the left
        // quarter of the uv; origin 1 keeps 160 to 210 and the right quarter.
        case FillMethod::horizontal:
            if (s.fill_origin == 1) {
                x0 = x1 - amount * c.rect.w;
                u0 = u1 - amount * (u1 - u0);
            } else {
                x1 = x0 + amount * c.rect.w;
                u1 = u0 + amount * (u1 - u0);
            }
            break;
        // Origin 1 keeps the top part; other values keep the bottom part, so the fill rises.
        case FillMethod::vertical:
            if (s.fill_origin == 1) {
                y1 = y0 + amount * c.rect.h;
                v1 = v0 + amount * (v1 - v0);
            } else {
                y0 = y1 - amount * c.rect.h;
                v0 = v1 - amount * (v1 - v0);
            }
            break;
        case FillMethod::radial: {
            // A full circle is the whole rectangle, which the plain quad at the end draws.
            if (amount >= 1.0f) break;
            const UiRect& r = c.rect;
            auto uv_at = [&](Vec2 p) {
                return Vec2(s.uv.x + (p.x - r.x) / r.w * s.uv.w, s.uv.y + (p.y - r.y) / r.h * s.uv.h);
            };
            // Origins 0 to 3 start the sweep at the top, right, bottom and left; the sweep runs
            // clockwise.
            const float start = float(std::clamp(s.fill_origin, 0, 3)) * (two_pi / 4.0f);
            const float end = start + amount * two_pi;
            // The rectangle's outline bends only at its corners, so the fan needs just those points.
            float corners[4] = {std::atan2(r.w, r.h), std::atan2(r.w, -r.h), std::atan2(-r.w, -r.h),
                                std::atan2(-r.w, r.h)};
            // Room for the start, four corners in each of two turns, and the end.
            float cuts[10];
            int n = 0;
            cuts[n++] = start;
            // The sweep may pass a full turn, so the corners are tried again one turn later.
            // Origin 3 with amount 0.5 runs from 4.71 to 7.85; in a square it meets the corners at
            // 5.50 and at 0.79 + 6.28 = 7.07.
            for (float base : {0.0f, two_pi}) {
                for (float& corner : corners) {
                    float a = corner < 0 ? corner + two_pi : corner;
                    a += base;
                    if (a > start && a < end) cuts[n++] = a;
                }
            }
            for (int i = 2; i < n; ++i)  // a handful of values: insertion sort
                for (int k = i; k > 1 && cuts[k - 1] > cuts[k]; --k) std::swap(cuts[k - 1], cuts[k]);
            cuts[n++] = end;
            const Vec2 centre(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
            const Vec2 uc = uv_at(centre);
            // Each pair of neighbouring cuts makes one triangle with the centre. A square half
            // filled from the top has cuts 0, 0.79, 2.36 and 3.14, hence three triangles.
            for (int i = 0; i + 1 < n; ++i) {
                const Vec2 p0 = radial_edge_point(r, cuts[i]), p1 = radial_edge_point(r, cuts[i + 1]);
                const Vec2 t0 = uv_at(p0), t1 = uv_at(p1);
                e.vertex(centre.x, centre.y, uc.x, uc.y, color);
                e.vertex(p0.x, p0.y, t0.x, t0.y, color);
                e.vertex(p1.x, p1.y, t1.x, t1.y, color);
            }
            return;
        }
    }
    if (s.fill == FillMethod::none && s.rotation != 0.0f) {
        const Vec2 c((x0 + x1) * 0.5f, (y0 + y1) * 0.5f);
        const float cs = std::cos(s.rotation), sn = std::sin(s.rotation);
        // Turns about the rectangle's centre. As y grows downwards, a positive angle turns
        // clockwise on screen.
        auto turn = [&](float x, float y) {
            const Vec2 d(x - c.x, y - c.y);
            return Vec2(c.x + d.x * cs - d.y * sn, c.y + d.x * sn + d.y * cs);
        };
        const Vec2 a = turn(x0, y0), b = turn(x1, y0), d = turn(x1, y1), f = turn(x0, y1);
        e.vertex(a.x, a.y, u0, v0, color);
        e.vertex(b.x, b.y, u1, v0, color);
        e.vertex(d.x, d.y, u1, v1, color);
        e.vertex(a.x, a.y, u0, v0, color);
        e.vertex(d.x, d.y, u1, v1, color);
        e.vertex(f.x, f.y, u0, v1, color);
        return;
    }
    e.quad(x0, y0, x1, y1, u0, v0, u1, v1, color);
}

}  // namespace

// Textures are cached by the atlas's generation, so changed coverage is uploaded only under a new
// generation number.
GLuint Renderer::Impl::atlas_texture(const FontAtlas& atlas) {
    if (const auto it = atlas_textures.find(atlas.generation); it != atlas_textures.end()) return it->second;
    // Red, green and blue stay 255 and alpha takes the coverage: 128 becomes (255, 255, 255, 128).
    std::vector<uint8_t> rgba(atlas.coverage.size() * 4, 255);
    for (size_t i = 0; i < atlas.coverage.size(); ++i) rgba[i * 4 + 3] = atlas.coverage[i];
    const GLuint tex = gl::make_texture_2d(gl, atlas.width, atlas.height, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE,
                                           GL_LINEAR, rgba.data());
    atlas_textures.emplace(atlas.generation, tex);
    return tex;
}

void Renderer::Impl::prepare_ui(const UiDrawList& list, bool window_pass) {
    if (!window_pass) {
        // Nothing lays a picture over the window: the whole UI is drawn over it, and the picture
        // (a window's worth of memory) is freed.
        ui_frame = {};
        ui_plan.forget();
        gl::ensure_ui_target(gl, targets, 0, 0);
        return;
    }
    ui_frame = ui_plan.plan(list, width, height);
    stats.ui_kept_commands = uint32_t(ui_frame.kept);
    // Without a redraw the picture from an earlier call stays as it is.
    if (!ui_frame.redraw) return;
    gl::ensure_ui_target(gl, targets, width, height);
    gl.BindFramebuffer(GL_FRAMEBUFFER, targets.ui_fbo);
    // A clear obeys the scissor box and the colour mask, so both are reset first; otherwise old
    // pixels could survive it.
    gl.Disable(GL_SCISSOR_TEST);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    ui_pass(list, 0, ui_frame.kept, targets.ui_fbo);
    stats.ui_redrawn = 1;
}

// Draws commands first to end - 1 into fbo. An end beyond the list is cut to its size.
void Renderer::Impl::ui_pass(const UiDrawList& list, size_t first, size_t end, GLuint fbo) {
    ui_vertices.clear();
    ui_batches.clear();
    UiEmitter e{ui_vertices, ui_batches};
    const std::vector<UiCommand>& commands = list.commands();
    end = std::min(end, commands.size());
    for (size_t i = first; i < end; ++i) {
        const UiCommand& c = commands[i];
        if (c.kind == UiCommand::Kind::image) {
            const TextureId id = c.image.texture;
            // Ids count from 1, so id 3 is textures[2]. Id 0 or one past the list draws with the
            // white texture, taken as 1 by 1.
            const bool known = id > 0 && id <= textures.size();
            emit_image(e, c, known ? textures[id - 1] : white_texture,
                       known ? texture_sizes[id - 1] : Vec2(1.0f));
            continue;
        }
        Font* f = ui_font();
        // Without a font, text is skipped but images are still drawn.
        if (!f) continue;
        const UiTextStyle& s = c.text;
        parse_rich_text(list.text_of(c), s.color, s.font_size, s.rich, chars);
        glyphs.clear();
        text_layout.layout(*f, chars, c.rect, s.align, s.wrap, s.line_spacing, s.font_size, &glyphs);
        // The shadow is the same glyph quads once more, first and in one colour: no second layout.
        const bool shadowed = s.shadow_color.w > 0.0f;
        // Pass 0 emits the whole shadow and pass 1 the text, so no glyph's shadow falls on its
        // neighbour. Without a shadow only pass 1 runs.
        for (int pass = shadowed ? 0 : 1; pass < 2; ++pass) {
            const Vec2 shift = pass == 0 ? s.shadow_offset : Vec2(0.0f);
            for (const GlyphQuad& g : glyphs) {
                const FontAtlas& atlas = f->atlas(float(g.atlas_size));
                // Asked for each glyph, as atlas sizes may differ within one text; a run from the
                // same atlas stays in one batch.
                e.begin(atlas_texture(atlas), c.clip);
                Vec4 color = pass == 0 ? Vec4(Vec3(s.shadow_color), s.shadow_color.w * g.color.w) : g.color;
                color.w *= c.opacity;
                const float x0 = g.rect.x + shift.x, y0 = g.rect.y + shift.y;
                const float x1 = x0 + g.rect.w, y1 = y0 + g.rect.h;
                const float shear = g.italic ? g.rect.h * 0.2f : 0.0f;
                e.quad(x0, y0, x1, y1, g.uv.x, g.uv.y, g.uv.x + g.uv.w, g.uv.y + g.uv.h, color, shear);
                if (g.bold) {
                    // Bold is the same glyph drawn again a little to the right: 1 pixel up to
                    // atlas size 24, 2 pixels at 48.
                    const float dx = std::max(1.0f, float(g.atlas_size) / 24.0f);
                    e.quad(x0 + dx, y0, x1 + dx, y1, g.uv.x, g.uv.y, g.uv.x + g.uv.w, g.uv.y + g.uv.h, color,
                           shear);
                }
            }
        }
    }
    flush_ui(fbo);
}

void Renderer::Impl::flush_ui(GLuint fbo) {
    if (ui_vertices.empty()) return;
    const size_t bytes = ui_vertices.size() * sizeof(UiVertex);
    gl.BindBuffer(GL_ARRAY_BUFFER, ui_vbo);
    if (bytes > ui_capacity) ui_capacity = std::max(bytes, ui_capacity * 2);
    // Fresh storage each time lets the driver leave the old contents to draws still in flight. The
    // capacity at least doubles when it grows and never shrinks here.
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(ui_capacity), nullptr, GL_STREAM_DRAW);
    gl.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), ui_vertices.data());

    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl.Viewport(0, 0, width, height);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_BLEND);
    // Alpha has its own factors so that a cleared target ends up premultiplied: white at alpha 0.5
    // over transparent black leaves colour 0.5 and alpha 0.5, where GL_SRC_ALPHA for both would
    // leave alpha 0.25.
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.UseProgram(ui_program);
    gl.Uniform2f(ui_screen, float(width), float(height));
    gl.Uniform1i(ui_texture, 0);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindVertexArray(ui_vao);
    bool scissor = false;
    for (const UiBatch& b : ui_batches) {
        if (b.count == 0) continue;
        const bool clipped = !(b.clip == ui_unclipped);
        if (clipped) {
            if (!scissor) gl.Enable(GL_SCISSOR_TEST);
            scissor = true;
            // Scissor boxes count rows from the bottom.
            const int x = int(std::floor(b.clip.x)), y = int(std::floor(b.clip.y));
            // Rounded outwards, so partly covered pixels are kept. In a window 100 high, a clip at
            // y 10.5 of height 20 spans rows 10 to 31, giving a box from 69 with height 21.
            const int x1 = int(std::ceil(b.clip.x + b.clip.w)), y1 = int(std::ceil(b.clip.y + b.clip.h));
            gl.Scissor(x, height - y1, std::max(0, x1 - x), std::max(0, y1 - y));
        } else if (scissor) {
            gl.Disable(GL_SCISSOR_TEST);
            scissor = false;
        }
        gl.BindTexture(GL_TEXTURE_2D, b.texture);
        gl.DrawArrays(GL_TRIANGLES, GLint(b.first), GLsizei(b.count));
        ++stats.draw_calls;
        ++stats.ui_draw_calls;
    }
    if (scissor) gl.Disable(GL_SCISSOR_TEST);
    gl.Disable(GL_BLEND);
    gl.BindVertexArray(0);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine
