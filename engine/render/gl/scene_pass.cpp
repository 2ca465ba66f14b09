// Engine headers first: they set GLM's configuration before any GLM header is read.
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/gl/renderer_impl.hpp"
#include "engine/render/gl/shaders.hpp"
#include "engine/render/visibility.hpp"

namespace engine {

namespace {

// The mesh an instance is drawn with: its own, or the coarser version when it is small on the
// picture (farther than ratio x radius, compared squared; the radius grows with the largest scale).
MeshId drawn_mesh(const RenderInstance& in, const FarMeshChoice* far) {
    // Without a choice, or for a mesh that has no coarser version, the instance keeps its own
    // mesh; neither the matrix nor the bounds are read then.
    if (!far || (*far->far_meshes)[in.mesh] == no_mesh) return in.mesh;
    const Mat4& m = in.model;
    // Each of the model matrix's first three columns is one mesh axis after scaling, so its
    // squared length is that axis's squared scale. Taking the largest keeps a stretched instance
    // at full detail for longer.
    const float scale2 = std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                                   glm::dot(Vec3(m[2]), Vec3(m[2]))});
    const BoundingSphere& b = (*far->bounds)[in.mesh];
    // The sphere's centre goes through the whole model matrix, so a mesh modelled away from its
    // origin is measured from where it really stands.
    const Vec3 d = Vec3(m * Vec4(b.center, 1.0f)) - far->eye;
    const float reach = far->ratio * b.radius;
    // With a ratio of 22.5 and a radius of 2, reach is 45. An instance scaled by 2 has scale2 = 4,
    // so the test is d² > 2025 x 4 = 8100: it turns coarse beyond a distance of 90. Both sides
    // stay squared, so no root is taken.
    return glm::dot(d, d) > reach * reach * scale2 ? (*far->far_meshes)[in.mesh] : in.mesh;
}

}  // namespace

void InstanceBatch::build(const std::vector<RenderInstance>& instances, const std::vector<uint32_t>& order,
                          const FarMeshChoice* far) {
    // `add` writes by index, so the space must be there first. Each entry of `order` is added
    // exactly once, with or without `far`, so k ends at order.size(). An empty order leaves both
    // lists empty, and then upload and draw_batch do nothing with the batch.
    staging.resize(order.size());
    draws.clear();
    size_t k = 0;
    auto add = [&](const RenderInstance& in, MeshId mesh) {
        const Mat4& m = in.model;
        InstanceGpu& g = staging[k];
        // GLM indexes column first, so m[3][0] is the x translation. The matrix is turned into
        // rows here and its last row is dropped, which only works for affine models; the
        // translation ends up in each row's w.
        g.row0 = Vec4(m[0][0], m[1][0], m[2][0], m[3][0]);
        g.row1 = Vec4(m[0][1], m[1][1], m[2][1], m[3][1]);
        g.row2 = Vec4(m[0][2], m[1][2], m[2][2], m[3][2]);
        g.color = in.color;
        g.emission = Vec4(Vec3(in.emission), in.reflectivity);
        g.windows = in.windows;
        // Only the last range may grow, since a range must cover neighbouring staging slots. If
        // one mesh's coarser version is also the next run's own mesh, the two join into one range.
        if (!draws.empty() && draws.back().mesh == mesh) {
            ++draws.back().count;
        } else {
            draws.push_back({mesh, uint32_t(k), 1});
        }
        ++k;
    };
    // Finds the stretch [run, end) that shares a mesh: meshes 5, 5, 5, 7 give [0, 3) and [3, 4). A
    // mesh that turns up again later simply gets a second range, which costs a draw call but keeps
    // the order; the blended instances rely on this.
    for (size_t run = 0; run < order.size();) {
        const MeshId mesh = instances[order[run]].mesh;
        size_t end = run + 1;
        while (end < order.size() && instances[order[end]].mesh == mesh) ++end;
        if (!far || (*far->far_meshes)[mesh] == no_mesh) {
            for (size_t i = run; i < end; ++i) add(instances[order[i]], mesh);
        } else {
            // Two runs: the instances at full detail, then the small ones, each in the given order.
            for (int pass = 0; pass < 2; ++pass) {
                for (size_t i = run; i < end; ++i) {
                    const RenderInstance& in = instances[order[i]];
                    const MeshId drawn = drawn_mesh(in, far);
                    // True in exactly one of the two passes: pass 0 takes instances that keep
                    // their own mesh, pass 1 those that got another. drawn_mesh runs again in the
                    // second pass and must give the same answer, or an instance would be lost or
                    // doubled.
                    if ((drawn == mesh) == (pass == 0)) add(in, drawn);
                }
            }
        }
        run = end;
    }
}

void InstanceBatch::upload(const gl::Api& gl) {
    // The buffer keeps its old contents here, which nothing reads because `draws` is empty too.
    if (staging.empty()) return;
    const size_t bytes = staging.size() * sizeof(InstanceGpu);
    gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
    if (bytes > capacity) {
        // At least doubling keeps a slowly growing scene from needing a larger buffer every frame.
        // At 96 bytes an instance, a buffer for 100 (9600 bytes) asked to hold 101 (9696) grows to
        // 19200.
        capacity = std::max(bytes, capacity * 2);
        gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan last frame's storage so the driver need not wait for it.
        gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    }
    // Only the used part is filled. The rest of the new storage is undefined, and the ranges in
    // `draws` never reach into it.
    gl.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), staging.data());
}

FarMeshChoice Renderer::Impl::far_mesh_choice(const RenderFrame& frame) const {
    // Pixels covered by one unit of size at one unit of distance. A picture 1080 high with a 90
    // degree field of view gives 540 / tan(45°) = 540; divided by 24 that is a ratio of 22.5. The
    // clamp keeps the tangent away from zero and from its pole at 90 degrees.
    const float pixels_per_radian = 0.5f * float(scene_height) /
                                    std::tan(glm::radians(std::clamp(frame.camera.fov, 1.0f, 179.0f)) * 0.5f);
    // The choice points at the renderer's own vectors instead of copying them, so it must not
    // outlive the renderer and is made anew by each pass that uses it.
    return {frame.camera.position, pixels_per_radian / far_mesh_pixels, &far_meshes, &bounds};
}

// A software rasteriser bins all of a pass's triangles before its threads draw them, and keeps
// what it binned until it reuses that memory: the city's camera pass held about 36 MB of binned
// triangles at quality 1, a probe's six faces about 77 MB at quality 2. Paced passes are drawn in
// slices of triangles. A probe (captured rarely: on first sight and on request) waits for the
// rasteriser after each slice; the camera pass lets at most two slices be drawn behind the one it
// bins, so the rasteriser stays busy while the binned memory stays at a few slices (the city's
// peak memory at quality 1 from about 211 MB to 196, frame rate the same within the noise).
constexpr uint32_t slice_triangles[] = {0, 8192, 4096};  // by Pace

void Renderer::Impl::throttle_slice() {
    const int most = int(slice_fences.size());
    // The first two calls fill places 0 and 1 without waiting. The third waits for the fence in 0,
    // deletes it, moves the other down and puts its own in place 1. The fences are members, so the
    // count carries on from one batch to the next.
    if (slices_out == most) {
        // The timeout is in nanoseconds, so this blocks for one second at most and then carries on
        // either way. The wait only paces the drawing; the picture does not depend on it.
        gl.ClientWaitSync(slice_fences[0], GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
        gl.DeleteSync(slice_fences[0]);
        for (int i = 1; i < most; ++i) slice_fences[size_t(i - 1)] = slice_fences[size_t(i)];
        --slices_out;
    }
    slice_fences[size_t(slices_out++)] = gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Hands the slice over now, so that it can be drawn while the next one is being prepared.
    gl.Flush();
}

uint32_t Renderer::Impl::draw_batch(const InstanceBatch& batch, bool with_color, uint32_t& triangles,
                                    Pace pace) {
    uint32_t calls = 0;
    const uint32_t slice = slice_triangles[int(pace)];
    uint32_t in_slice = 0;  // triangles drawn since the last slice ended
    auto drew = [&](uint32_t count) {
        if (slice == 0) return;
        // The count runs across meshes, so many small draws make up a slice together. Whatever is
        // left below a full slice when the batch ends gets neither a fence nor a wait.
        in_slice += count;
        if (in_slice < slice) return;
        in_slice = 0;
        if (pace == Pace::finished)
            gl.Finish();
        else
            throttle_slice();
    };
    // Attributes 3 to 5 are the model rows, 6 to 8 the colour, emission and windows, in the order
    // of InstanceGpu's fields. A depth-only pass needs just the rows.
    const GLuint last_attribute = with_color ? 8 : 5;
    for (const DrawRange& d : batch.draws) {
        const GpuMesh& mesh = meshes[d.mesh];
        const uint32_t mesh_triangles = uint32_t(mesh.index_count / 3);
        triangles += mesh_triangles * d.count;
        gl.BindVertexArray(mesh.vao);
        if (instancing) {
            gl.BindBuffer(GL_ARRAY_BUFFER, batch.buffer);
            // Instances per draw call. A throttled mesh of 500 triangles goes 16 at a time (8192 /
            // 500), one of 10000 goes singly through the outer max, and the inner max avoids
            // dividing by zero for a mesh without triangles. Unpaced, the whole range is one call.
            const uint32_t step = slice == 0 ? d.count : std::max(1u, slice / std::max(1u, mesh_triangles));
            for (uint32_t first = 0; first < d.count; first += step) {
                const uint32_t count = std::min(step, d.count - first);
                for (GLuint a = 3; a <= 8; ++a) {
                    if (a > last_attribute) {
                        // The vertex array object remembers what an earlier colour pass enabled,
                        // possibly from another batch's buffer, so the unused attributes are
                        // switched off explicitly.
                        gl.DisableVertexAttribArray(a);
                        continue;
                    }
                    // An instanced draw counts its instances from 0, so the start of each slice
                    // goes into the attribute pointers, which are set again for every call.
                    // Instance 10 starts at byte 960, and its colour (attribute 6) at 960 + 48 =
                    // 1008.
                    const size_t offset = (d.first + first) * sizeof(InstanceGpu) + (a - 3) * sizeof(Vec4);
                    gl.EnableVertexAttribArray(a);
                    gl.VertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceGpu),
                                           reinterpret_cast<void*>(offset));
                }
                gl.DrawElementsInstanced(GL_TRIANGLES, mesh.index_count, GL_UNSIGNED_INT, nullptr,
                                         GLsizei(count));
                ++calls;
                drew(mesh_triangles * count);
            }
        } else {
            // A constant set by VertexAttrib4fv is used only while that attribute's array is
            // disabled.
            for (GLuint a = 3; a <= 8; ++a) gl.DisableVertexAttribArray(a);
            for (uint32_t k = 0; k < d.count; ++k) {
                // This path reads the staging copy instead of the buffer, so `staging` has to stay
                // as built until the batch is drawn.
                const InstanceGpu& g = batch.staging[d.first + k];
                const Vec4* parts = &g.row0;
                for (GLuint a = 3; a <= last_attribute; ++a)
                    gl.VertexAttrib4fv(a, glm::value_ptr(parts[a - 3]));
                gl.DrawElements(GL_TRIANGLES, mesh.index_count, GL_UNSIGNED_INT, nullptr);
                ++calls;
                drew(mesh_triangles);
            }
        }
    }
    gl.BindVertexArray(0);
    stats.draw_calls += calls;
    return calls;
}

void Renderer::Impl::gather_lights(const RenderFrame& frame, const Frustum& frustum, Vec3 eye,
                                   const QualityParams& q) {
    // Starts from zero counts and a cleared shadow flag, so no light of an earlier frame stays on.
    lights = LightUniforms{};
    // The first shadow-casting directional light takes slot 0, which is the one the shadow map serves.
    int shadow_light = -1;
    for (size_t i = 0; i < frame.lights.size(); ++i) {
        const RenderLight& l = frame.lights[i];
        if (l.enabled && l.kind == LightKind::directional && l.shadows) {
            shadow_light = int(i);
            break;
        }
    }
    auto add_directional = [&](const RenderLight& l) {
        // The shader gets the direction towards the light, the opposite of the way it travels;
        // shadow_pass turns it back. The direction must not be zero, or normalising it gives no
        // usable vector.
        const Vec3 towards = -glm::normalize(l.direction);
        lights.dir_direction[lights.dir_count] = Vec4(towards, 0.0f);
        lights.dir_color[lights.dir_count] = Vec4(l.color * l.intensity, 0.0f);
        ++lights.dir_count;
    };
    if (shadow_light >= 0) {
        add_directional(frame.lights[size_t(shadow_light)]);
        lights.dir0_shadows = true;
    }
    // Fills the slots that are left in frame order and skips the shadow caster, which would
    // otherwise shine twice. If light 0 casts no shadows and light 1 does, light 1 is in slot 0
    // and light 0 in slot 1.
    for (size_t i = 0; i < frame.lights.size() && lights.dir_count < gl::shaders::max_directional; ++i) {
        const RenderLight& l = frame.lights[i];
        if (int(i) == shadow_light || !l.enabled || l.kind != LightKind::directional) continue;
        add_directional(l);
    }

    // The quality level may ask for fewer lamps but not for more than the shader's arrays hold;
    // the loop below fills one slot for each chosen light.
    const int max_count = std::min(q.max_lights, gl::shaders::max_lights);
    select_lights(frame.lights, frustum, eye, std::min(q.draw_distance, frame.camera.far_plane), max_count,
                  chosen_lights, light_scratch);
    for (uint32_t index : chosen_lights) {
        const RenderLight& l = frame.lights[index];
        const int k = lights.count++;
        // w holds the inverse square of the range, so a squared distance times w reaches 1 exactly
        // at the range: for a range of 10, w is 0.01 and 100 x 0.01 = 1. The range must not be
        // zero.
        lights.position[k] = Vec4(l.position, 1.0f / (l.range * l.range));
        if (l.kind == LightKind::spot) {
            // spot_angle is the full width of the cone. At 60 degrees the outer edge lies 30
            // degrees off the axis (cosine about 0.866), and the inner edge, at 0.8 of that, 24
            // degrees off (about 0.914).
            const float half = glm::radians(std::clamp(l.spot_angle, 1.0f, 179.0f) * 0.5f);
            lights.spot[k] = Vec4(glm::normalize(l.direction), std::cos(half));
            lights.color[k] = Vec4(l.color * l.intensity, std::cos(half * 0.8f));
        } else {
            // A point light uses the same slots with limits below any cosine, so every direction
            // lies inside its cone. The inner limit, -2, stays above the outer, -3, as it does for
            // a spot.
            lights.spot[k] = Vec4(0.0f, 0.0f, 1.0f, -3.0f);
            lights.color[k] = Vec4(l.color * l.intensity, -2.0f);
        }
    }
    stats.lights_used = uint32_t(lights.count);
}

void Renderer::Impl::set_scene_uniforms(const RenderFrame& frame, Vec3 eye, const Mat4& view_proj,
                                        const Mat4& shadow_matrix, int shadow_mode, const ProbeCapture* probe,
                                        bool vertex_lit, bool vignette) {
    // The arguments choose the variant, and uniforms that belong to a feature are set only when
    // the variant has it. The program is kept in `scene` so that sky_pass can go back to it.
    const SceneProgram& sp =
        scene_program(scene_variant(shadow_mode, probe != nullptr, vertex_lit, vignette));
    scene = &sp;
    gl.UseProgram(sp.id);
    gl.UniformMatrix4fv(sp.view_proj, 1, GL_FALSE, glm::value_ptr(view_proj));
    if (shadow_mode > 0) gl.UniformMatrix4fv(sp.shadow_matrix, 1, GL_FALSE, glm::value_ptr(shadow_matrix));
    gl.Uniform3f(sp.eye, eye.x, eye.y, eye.z);
    if (vignette) gl.Uniform2f(sp.inv_screen, 1.0f / float(scene_width), 1.0f / float(scene_height));
    gl.Uniform3f(sp.sky, frame.ambient_sky.x, frame.ambient_sky.y, frame.ambient_sky.z);
    gl.Uniform3f(sp.ground, frame.ambient_ground.x, frame.ambient_ground.y, frame.ambient_ground.z);
    gl.Uniform1i(sp.dir_count, lights.dir_count);
    // Both arrays are sent whole; dir_count says how many of their entries hold a light.
    gl.Uniform4fv(sp.dir_direction, gl::shaders::max_directional, glm::value_ptr(lights.dir_direction[0]));
    gl.Uniform4fv(sp.dir_color, gl::shaders::max_directional, glm::value_ptr(lights.dir_color[0]));
    // Vertex-lit variants take no lamps.
    const int lamp_count = vertex_lit ? 0 : lights.count;
    gl.Uniform1i(sp.light_count, lamp_count);
    if (lamp_count > 0) {
        gl.Uniform4fv(sp.light_position, lamp_count, glm::value_ptr(lights.position[0]));
        gl.Uniform4fv(sp.light_color, lamp_count, glm::value_ptr(lights.color[0]));
        gl.Uniform4fv(sp.light_spot, lamp_count, glm::value_ptr(lights.spot[0]));
    }
    const RenderFog& fog = frame.fog;
    gl.Uniform4f(sp.fog, fog.start, fog.end, fog.enabled ? 1.0f : 0.0f, 0.0f);
    gl.Uniform3f(sp.fog_color, fog.color.x, fog.color.y, fog.color.z);
    // Fog is measured from a fixed point when the frame asks for it, otherwise from the eye of
    // this pass, which is the probe's position during a capture.
    const Vec3 fog_center = fog.from_center ? fog.center : eye;
    gl.Uniform3f(sp.fog_center, fog_center.x, fog_center.y, fog_center.z);
    if (shadow_mode > 0) {
        gl.Uniform1f(sp.shadow_texel, targets.shadow_size > 0 ? 1.0f / float(targets.shadow_size) : 0.0f);
        gl.Uniform1f(sp.shadow_bias, shadow_bias);
        // The shadow map sits on texture unit 1 and the probe's cube on unit 2, leaving unit 0 to
        // others.
        gl.Uniform1i(sp.shadow_map, 1);
        gl.ActiveTexture(GL_TEXTURE1);
        gl.BindTexture(GL_TEXTURE_2D, targets.shadow_depth);
    }
    if (probe) {
        gl.Uniform1i(sp.probe, 2);
        gl.Uniform1f(sp.probe_strength, probe->intensity);
        gl.ActiveTexture(GL_TEXTURE2);
        gl.BindTexture(GL_TEXTURE_CUBE_MAP, probe->cube);
    }
    // Makes unit 0 active again, so that later texture binds do not replace the shadow map or the
    // cube.
    gl.ActiveTexture(GL_TEXTURE0);
}

Mat4 Renderer::Impl::shadow_pass(const RenderFrame& frame, const QualityParams& q) {
    gl::ensure_shadow_target(gl, targets, q.shadow_map_size);
    // Needs gather_lights to have run, with the shadow caster in slot 0. Besides returning its
    // matrix, this pass sets shadow_bias, which set_scene_uniforms sends later, so it has to come
    // before the scene pass.
    const Vec3 travel = -Vec3(lights.dir_direction[0]);
    // lookAt cannot build its axes when the up vector is parallel to the view, so a nearly
    // vertical light takes Z as up.
    const Vec3 up = std::abs(travel.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    // Only the light's rotation is put in the view; the position goes into the box below. The
    // texel grid therefore stays fixed in the world while the light's direction does.
    const Mat4 rotation = glm::lookAt(Vec3(0.0f), travel, up);
    // For a shadow distance of 100 the box reaches 60 units either side of a point 50 ahead of the
    // camera, so it covers a little behind the camera too. The extra 250 in depth takes in casters
    // well outside that box towards the light.
    const float radius = q.shadow_distance * 0.6f;
    const float depth_range = radius + 250.0f;
    const Vec3 focus = frame.camera.position + camera_forward(frame.camera) * (q.shadow_distance * 0.5f);
    Vec3 c = Vec3(rotation * Vec4(focus, 1.0f));
    // Move the box in whole texels so standing shadows do not shimmer as the camera moves.
    const float texel = 2.0f * radius / float(q.shadow_map_size);
    // With a box 120 units wide over 1000 texels, a texel is 0.12 units, and x = 5.00 snaps down
    // to 41 x 0.12 = 4.92.
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    // Eye space looks down negative Z, so the near and far distances are taken around -c.z.
    const Mat4 proj = glm::ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius, -c.z - depth_range,
                                 -c.z + depth_range);
    const Mat4 light_view_proj = proj * rotation;
    // About two texels of world size, in the shadow map's 0..1 depth.
    shadow_bias = 2.0f * texel / (2.0f * depth_range);

    // The huge distance leaves culling to the light's box alone. `visible` is a shared work list
    // that the probe and scene passes fill anew.
    cull_instances(frame.instances, bounds, Frustum::from_matrix(light_view_proj), focus, 1e30f, visible);
    // Blended instances are dropped along with those that cast no shadows, since a depth map can
    // hold only a full shadow.
    visible.erase(std::remove_if(visible.begin(), visible.end(),
                                 [&](uint32_t i) {
                                     const RenderInstance& in = frame.instances[i];
                                     return !in.cast_shadows || in.color.w < 0.999f;
                                 }),
                  visible.end());
    group_by_mesh(frame.instances, meshes.size(), visible, counts, scratch);
    // Casters small on the picture cast small shadows: they take their coarser meshes too.
    const FarMeshChoice far = far_mesh_choice(frame);
    shadow_batch.build(frame.instances, visible, &far);
    shadow_batch.upload(gl);

    gl.BindFramebuffer(GL_FRAMEBUFFER, targets.shadow_fbo);
    gl.Viewport(0, 0, targets.shadow_size, targets.shadow_size);
    gl.Disable(GL_BLEND);
    gl.Disable(GL_SCISSOR_TEST);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    gl.DepthMask(GL_TRUE);
    gl.Clear(GL_DEPTH_BUFFER_BIT);
    // Both sides of each triangle are drawn, so open or flat meshes cast a shadow whichever way
    // they face the light.
    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the light, more on steep slopes, so that surfaces do not
    // shadow themselves. It is switched off after the draw because it is global state.
    gl.PolygonOffset(1.5f, 3.0f);
    gl.UseProgram(depth_program);
    gl.UniformMatrix4fv(depth_view_proj, 1, GL_FALSE, glm::value_ptr(light_view_proj));
    stats.shadow_draw_calls = draw_batch(shadow_batch, false, stats.shadow_triangles);
    gl.Disable(GL_POLYGON_OFFSET_FILL);
    stats.shadow_map_size = targets.shadow_size;

    // Takes clip coordinates from -1..1 to the 0..1 of texture coordinates and depth: -1 x 0.5 +
    // 0.5 = 0. The projection is orthographic, so w stays 1 for points in the world.
    const Mat4 to_texture = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
    return to_texture * light_view_proj;
}

namespace {

// The view of one cubemap face: rows map a direction to the face's s and t and its depth, the
// way cubemap lookups pick texels, so sampling with world directions finds what was drawn there.
Mat4 cube_face_view(int face, Vec3 position) {
    // Each row gives the directions in which s and t grow on the face, then the way the face
    // looks, in OpenGL's order +X, -X, +Y, -Y, +Z, -Z.
    static const Vec3 axes[6][3] = {
        {{0, 0, -1}, {0, -1, 0}, {1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {-1, 0, 0}},
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
        {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
    };
    // The third axis is negated because eye space looks down negative Z.
    const Vec3 s = axes[face][0], t = axes[face][1], back = -axes[face][2];
    Mat4 v(1.0f);
    for (int c = 0; c < 3; ++c) {
        v[c][0] = s[c];
        v[c][1] = t[c];
        v[c][2] = back[c];
    }
    // The last column moves the probe's position to the origin of the view.
    v[3][0] = -glm::dot(s, position);
    v[3][1] = -glm::dot(t, position);
    v[3][2] = -glm::dot(back, position);
    return v;
}

}  // namespace

void Renderer::Impl::capture_probe(const RenderFrame& frame, const RenderProbe& probe,
                                   const QualityParams& q) {
    // A new id gets an empty record of size 0, so the check below allocates its cube; a change of
    // probe size does the same for a known one.
    ProbeCapture& cap = probes[probe.id];
    const int size = q.probe_size;
    const GLenum format = targets.hdr ? GL_RGBA16F : GL_RGBA8;
    const GLenum type = targets.hdr ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE;
    if (cap.size != size) {
        gl.DeleteTextures(1, &cap.cube);
        gl.GenTextures(1, &cap.cube);
        gl.BindTexture(GL_TEXTURE_CUBE_MAP, cap.cube);
        for (int f = 0; f < 6; ++f)
            gl.TexImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f), 0, GLint(format), size, size, 0,
                          GL_RGBA, type, nullptr);
        // The faces have a single level, and OpenGL's default minifying filter expects mipmaps,
        // without which the cube would be incomplete.
        gl.TexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        cap.size = size;
    }
    if (!probe_fbo) gl.GenFramebuffers(1, &probe_fbo);
    // One depth buffer serves all faces and all probes, as each face clears it before drawing. It
    // is made again only when the size changes.
    if (probe_depth_size != size) {
        gl.DeleteRenderbuffers(1, &probe_depth);
        gl.GenRenderbuffers(1, &probe_depth);
        gl.BindRenderbuffer(GL_RENDERBUFFER, probe_depth);
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size, size);
        probe_depth_size = size;
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, probe_fbo);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, probe_depth);
    gl.Viewport(0, 0, size, size);
    gl.Disable(GL_BLEND);
    gl.Disable(GL_SCISSOR_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    gl.DepthMask(GL_TRUE);
    const float reach = std::min(q.draw_distance, frame.camera.far_plane) * 0.5f;
    // A square view of 90 degrees makes the six faces meet edge to edge. The lower limit of 1
    // keeps the far plane beyond the near one at 0.1.
    const Mat4 proj = glm::perspective(glm::radians(90.0f), 1.0f, 0.1f, std::max(reach, 1.0f));
    for (int f = 0; f < 6; ++f) {
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f), cap.cube, 0);
        const Mat4 view_proj = proj * cube_face_view(f, probe.position);
        cull_instances(frame.instances, bounds, Frustum::from_matrix(view_proj), probe.position, reach,
                       visible);
        // Blended instances are left out of reflections, so a face needs no sorting by distance
        // and no second pass.
        visible.erase(std::remove_if(visible.begin(), visible.end(),
                                     [&](uint32_t i) { return frame.instances[i].color.w < 0.999f; }),
                      visible.end());
        group_by_mesh(frame.instances, meshes.size(), visible, counts, scratch);
        probe_batch.build(frame.instances, visible);
        probe_batch.upload(gl);
        gl.ClearColor(frame.clear_color.x, frame.clear_color.y, frame.clear_color.z, 1.0f);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // No probe is passed because this cube is being drawn into and must not be sampled at the
        // same time. With shadow mode 0 the zero matrix is never sent. The lamps are those last
        // gathered, not a choice made for this face.
        set_scene_uniforms(frame, probe.position, view_proj, Mat4(0.0f), 0, nullptr, false);
        uint32_t triangles = 0;
        // The triangles go into a local count, so captures do not add to the scene's figure.
        stats.probe_draw_calls += draw_batch(probe_batch, true, triangles, Pace::finished);
        ++stats.probe_faces_rendered;
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::Impl::sky_pass(const RenderFrame& frame, const Mat4& view_proj, bool vignette) {
    const Vec3 clear = Vec3(frame.clear_color);
    // With fog on, the horizon takes the fog's colour, so that distant fogged things run into the
    // sky without an edge.
    const Vec3 horizon = frame.fog.enabled ? frame.fog.color : clear;
    const Vec3 zenith = glm::mix(clear, Vec3(0.16f, 0.36f, 0.78f), 0.55f);
    const Mat4 inv = glm::inverse(view_proj);
    const Vec3 eye = frame.camera.position;
    // Without a directional light w is 0, which tells the shader that there is no sun.
    const Vec4 sun =
        lights.dir_count > 0 ? Vec4(Vec3(lights.dir_direction[0]), 1.0f) : Vec4(0.0f, 1.0f, 0.0f, 0.0f);
    gl.UseProgram(sky_program);
    gl.UniformMatrix4fv(sky_inv_view_proj, 1, GL_FALSE, glm::value_ptr(inv));
    gl.Uniform3f(sky_eye, eye.x, eye.y, eye.z);
    gl.Uniform3f(sky_horizon, horizon.x, horizon.y, horizon.z);
    gl.Uniform3f(sky_zenith, zenith.x, zenith.y, zenith.z);
    gl.Uniform4f(sky_sun, sun.x, sun.y, sun.z, sun.w);
    gl.Uniform3f(sky_vignette, 1.0f / float(scene_width), 1.0f / float(scene_height), vignette ? 1.0f : 0.0f);
    // Only where the depth is still the cleared far plane; nothing written to the depth.
    gl.Disable(GL_CULL_FACE);
    // The depth test stays as scene_pass set it; less-or-equal lets the sky through at the cleared
    // far depth.
    gl.DepthMask(GL_FALSE);
    gl.BindVertexArray(empty_vao);
    // One triangle covers the picture with no vertex data; a vertex array object is bound all the
    // same because the core profile requires one to draw.
    gl.DrawArrays(GL_TRIANGLES, 0, 3);
    gl.BindVertexArray(0);
    gl.DepthMask(GL_TRUE);
    gl.Enable(GL_CULL_FACE);
    // The blended instances are drawn next with the uniforms already set on the scene program, so
    // set_scene_uniforms must have run before this pass.
    gl.UseProgram(scene->id);
}

void Renderer::Impl::scene_pass(const RenderFrame& frame, const QualityParams& q, const Mat4& view_proj,
                                const Mat4& shadow_matrix, bool shadows, bool direct, bool vignette) {
    const Vec3 eye = frame.camera.position;
    const Frustum frustum = Frustum::from_matrix(view_proj);
    cull_instances(frame.instances, bounds, frustum, eye, std::min(q.draw_distance, frame.camera.far_plane),
                   visible);
    stats.instances_drawn = uint32_t(visible.size());

    // Opaque instances go nearest first, so hidden fragments fail the depth test before shading;
    // blended ones draw after them, farthest first.
    depth_order.clear();
    opaque_order.clear();
    for (uint32_t i : visible) {
        const RenderInstance& in = frame.instances[i];
        const Vec3 d = Vec3(in.model[3]) - eye;
        if (in.color.w < 0.999f) {
            // The negative sign makes the ascending sort put the farthest first: distances 3 and
            // 10 give -9 and -100, and -100 comes first. Equal distances fall back to the index,
            // which keeps the order steady.
            depth_order.emplace_back(-glm::dot(d, d), i);
        } else {
            opaque_order.emplace_back(glm::dot(d, d), i);
        }
    }
    std::sort(opaque_order.begin(), opaque_order.end());
    visible.clear();
    for (const auto& entry : opaque_order) visible.push_back(entry.second);
    std::sort(depth_order.begin(), depth_order.end());
    transparent_order.clear();
    for (const auto& entry : depth_order) transparent_order.push_back(entry.second);
    // Comes after the sort because build needs each mesh's instances together. Nearest first can
    // therefore hold only within a mesh, not across the whole pass.
    group_by_mesh(frame.instances, meshes.size(), visible, counts, scratch);
    // Small round primitives (most of a city's poles, lamps and trees) draw with coarser meshes.
    const FarMeshChoice far = far_mesh_choice(frame);
    opaque.build(frame.instances, visible, &far);
    opaque.upload(gl);
    // Neither grouped by mesh nor given coarser versions: both would move instances out of the
    // far-to-near order that blending needs. Neighbours that share a mesh still go out in one
    // draw.
    transparent.build(frame.instances, transparent_order);
    transparent.upload(gl);

    const ProbeCapture* probe = nullptr;
    float best = 0.0f;
    for (const RenderProbe& p : frame.probes) {
        if (q.probe_size <= 0) break;
        const float d = glm::length(p.position - eye);
        // Keeps the probe nearest to the camera, and the whole picture uses that one. A probe size
        // of zero or less turns reflections off.
        if (!probe || d < best) {
            probe = &probes[p.id];
            best = d;
        }
    }

    gl.BindFramebuffer(GL_FRAMEBUFFER, direct                       ? 0
                                       : targets.actual_samples > 0 ? targets.msaa_fbo
                                                                    : targets.scene_fbo);
    gl.Viewport(0, 0, scene_width, scene_height);
    // Clearing obeys the scissor and the colour and depth masks, so these are reset before it.
    gl.Disable(GL_SCISSOR_TEST);
    gl.Disable(GL_BLEND);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.DepthMask(GL_TRUE);
    gl.ClearColor(frame.clear_color.x, frame.clear_color.y, frame.clear_color.z, 1.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    // The view mirrors Z (the world is left-handed, OpenGL's eye space right-handed), so outward
    // faces arrive clockwise on screen.
    gl.Enable(GL_CULL_FACE);
    gl.CullFace(GL_BACK);
    gl.FrontFace(GL_CW);
    const int shadow_mode = shadows ? (q.shadow_filter_taps > 1 ? 2 : 1) : 0;
    set_scene_uniforms(frame, eye, view_proj, shadow_matrix, shadow_mode, probe, q.vertex_lit, vignette);
    uint32_t calls = draw_batch(opaque, true, stats.scene_triangles, Pace::throttled);
    // Drawn after the opaque instances, so that covered pixels are not shaded, and before the
    // blended ones, which write no depth and would be painted over.
    if (frame.sky) sky_pass(frame, view_proj, vignette);
    if (!transparent.draws.empty()) {
        gl.Enable(GL_BLEND);
        // Alpha is blended with its own factors so that an opaque target stays opaque: a + 1 x (1
        // - a) = 1.
        gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces are still hidden by opaque ones but do not hide each other.
        gl.DepthMask(GL_FALSE);
        calls += draw_batch(transparent, true, stats.scene_triangles, Pace::throttled);
        gl.DepthMask(GL_TRUE);
        gl.Disable(GL_BLEND);
    }
    gl.Disable(GL_CULL_FACE);
    stats.scene_draw_calls = calls;

    if (!direct && targets.actual_samples > 0) {
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, targets.msaa_fbo);
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, targets.scene_fbo);
        // Depth is resolved only for the effects that read it.
        const PostEffects& fx = effects;
        const bool depth_read = fx.ambient_occlusion || fx.screen_space_reflection || fx.motion_blur;
        // Resolves the multisampled picture into the plain one. Both rectangles are the same size
        // and the filter is nearest, as OpenGL requires when depth is copied.
        gl.BlitFramebuffer(0, 0, targets.width, targets.height, 0, 0, targets.width, targets.height,
                           GL_COLOR_BUFFER_BIT | (depth_read ? GL_DEPTH_BUFFER_BIT : 0), GL_NEAREST);
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine
