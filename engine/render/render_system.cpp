/*
 * Turns a world's live components into one RenderFrame. collect() fills the settings and camera
 * first, then effects, fog, lights, rigid meshes, skinned meshes and probes, and last the UI,
 * whose build calls back to add the waypoint markers. The markers are projected through
 * frame.camera, so the camera has to be filled before them. Loaders set from outside turn asset
 * paths into ids or skins, and the results are kept on the component or in this system's maps.
 * Skinned meshes are deformed on the CPU and written into renderer meshes that are reused from
 * frame to frame.
 */
#include "engine/render/render_system.hpp"

#include <cmath>

#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/fog.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/post_effect.hpp"
#include "engine/render/reflection_probe.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"
#include "engine/render/ui_layer.hpp"
#include "engine/ui/waypoint_marker.hpp"

namespace engine {

RenderSystem::RenderSystem(World& world) : world_(world), ui_(world) {}

// The service is created on the first request and shared afterwards, so loaders set through one
// call are there for the next.
RenderSystem& RenderSystem::of(World& world) {
    if (auto* s = world.service<RenderSystem>()) return *s;
    return world.emplace_service<RenderSystem>(world);
}

void RenderSystem::collect(RenderFrame& frame, Vec2 screen) {
    frame.clear();
    frame.quality_level = world_.platform().quality_level();
    frame.render_scale = world_.platform().render_scale();

    // Without a camera the picture is taken from the origin, never from a stale pose.
    frame.camera = CameraState{};
    frame.clear_color = Vec4(0.0f, 0.0f, 0.0f, 1.0f);
    frame.sky = false;
    if (camera* cam = main_camera(world_)) {
        const GameObject& o = cam->game_object();
        frame.camera.position = o.position();
        frame.camera.rotation = o.rotation();
        frame.camera.fov = cam->fov;
        frame.camera.near_plane = cam->near_plane;
        frame.camera.far_plane = cam->far_plane;
        frame.clear_color = cam->clear_color;
        frame.sky = cam->sky;
    }

    // clear() empties only the lists, so without this reset an effect switched off since the last
    // frame would stay on. Several components of one kind just set the same flag again.
    frame.post = {};
    for (Component* c : world_.components_of<post_effect>()) {
        if (!c->is_active_and_enabled()) continue;
        switch (static_cast<post_effect*>(c)->kind) {
            case PostEffectKind::bloom:
                frame.post.bloom = true;
                break;
            case PostEffectKind::anti_aliasing:
                frame.post.anti_aliasing = true;
                break;
            case PostEffectKind::vignette:
                frame.post.vignette = true;
                break;
            case PostEffectKind::ambient_occlusion:
                frame.post.ambient_occlusion = true;
                break;
            case PostEffectKind::screen_space_reflection:
                frame.post.screen_space_reflection = true;
                break;
            case PostEffectKind::motion_blur:
                frame.post.motion_blur = true;
                break;
        }
    }

    // Resetting the flag is enough, because a fog that is found replaces the whole struct. The
    // loop stops at the first active one.
    frame.fog.enabled = false;
    for (Component* c : world_.components_of<fog>()) {
        if (!c->is_active_and_enabled()) continue;
        const fog& f = *static_cast<fog*>(c);
        frame.fog = {true, Vec3(f.color), f.start, f.end, f.from_object, f.game_object().position()};
        break;
    }

    for (Component* c : world_.components_of<light>()) {
        if (!c->is_active_and_enabled()) continue;
        const light& l = *static_cast<light*>(c);
        RenderLight r;
        r.kind = l.kind;
        r.position = l.game_object().position();
        r.direction = l.game_object().forward();
        r.color = Vec3(l.color);
        r.intensity = l.intensity;
        r.range = l.range;
        r.spot_angle = l.spot_angle;
        r.shadows = l.shadows;
        frame.lights.push_back(r);
    }

    for (Component* c : world_.components_of<mesh_renderer>()) {
        if (!c->is_active_and_enabled()) continue;
        mesh_renderer& m = *static_cast<mesh_renderer*>(c);
        // The result is kept on the component, no_mesh included, so a failed load is logged once
        // and not retried every frame. It also means the mesh loader has to be set before the
        // first collect() that meets an asset path.
        if (m.resolved_mesh == mesh_renderer::unresolved) {
            if (m.mesh_asset.empty()) {
                m.resolved_mesh = static_cast<MeshId>(m.mesh);
            } else {
                m.resolved_mesh = mesh_loader_ ? mesh_loader_(m.mesh_asset.path) : no_mesh;
                if (m.resolved_mesh == no_mesh)
                    world_.log().aside(
                        LogLevel::error,
                        m.game_object().path() + ": mesh_renderer: cannot load " + m.mesh_asset.path);
            }
        }
        if (m.resolved_mesh == no_mesh) continue;
        RenderInstance in;
        in.mesh = m.resolved_mesh;
        in.model = m.game_object().local_to_world();
        // A shared material overrides the component's own colour and emission. Only a material
        // supplies windows; otherwise they keep alpha 0 and none are drawn.
        if (const Material* mat = m.shared_material()) {
            in.color = mat->color();
            in.emission = mat->emission();
            in.windows = mat->windows();
        } else {
            in.color = m.color;
            in.emission = m.emission;
        }
        // Added to the instance's copy, so a flash on one object leaves others with the same
        // material unchanged.
        in.emission += m.flash;
        in.cast_shadows = m.cast_shadows;
        in.reflectivity = m.reflectivity;
        frame.instances.push_back(in);
    }

    add_skinned(frame);

    for (Component* c : world_.components_of<reflection_probe>()) {
        if (!c->is_active_and_enabled()) continue;
        reflection_probe& p = *static_cast<reflection_probe*>(c);
        frame.probes.push_back(
            {p.slot().index, p.game_object().position(), p.intensity, p.refresh_requested});
        // Cleared only after the copy above, so one request gives one refresh; left set, it would
        // ask for a new capture every frame.
        p.refresh_requested = false;
    }

    // One pointer captured, so the callback fits in std::function's own storage (no heap).
    struct Waypoints {
        RenderSystem* self;
        RenderFrame* frame;
        Vec2 screen;
    } waypoints{this, &frame, screen};
    // The callback holds the address of a local, so it may run only during this build() call and
    // must not be kept.
    ui_.build(frame.ui, screen, texture_loader_,
              [w = &waypoints](UiDrawList&) { w->self->add_waypoints(*w->frame, w->screen); });
}

// An unreadable skin is stored as a null entry, so each path is loaded at most once. Entries are
// not removed, so renderers and mesh slots can hold the returned pointer for as long as this
// system lives.
const SkinnedMesh* RenderSystem::skin(const std::string& path) {
    if (const auto it = skins_.find(path); it != skins_.end()) return it->second.get();
    std::unique_ptr<SkinnedMesh> loaded;
    if (std::optional<SkinnedMesh> s = skin_loader_ ? skin_loader_(path) : std::nullopt)
        loaded = std::make_unique<SkinnedMesh>(std::move(*s));
    return skins_.emplace(path, std::move(loaded)).first->second.get();
}

// The first object called `name` at or under `root`, depth first.
static GameObject* find_bone(GameObject* root, const std::string& name) {
    if (root->name() == name) return root;
    for (GameObject* child : root->children()) {
        // With duplicate names, a deep match under an earlier child wins over a direct child that
        // comes later.
        if (GameObject* found = find_bone(child, name)) return found;
    }
    return nullptr;
}

// Binds a renderer to its skin by finding an object for every joint name, searching from the
// skeleton or, when none is set, from the parent. On failure it logs the reason and returns false;
// joints may then be partly filled, but the caller marks the renderer missing and does not use
// them.
static bool resolve(skinned_mesh_renderer& r, const SkinnedMesh* skin) {
    const std::string where = r.game_object().path() + ": skinned_mesh_renderer: ";
    if (!skin) {
        r.world().log().error(where + "cannot load " + r.mesh_asset.path);
        return false;
    }
    GameObject* root = r.skeleton ? r.skeleton.get() : r.game_object().parent();
    if (!root) {
        r.world().log().error(where + "no skeleton");
        return false;
    }
    r.joints.clear();
    for (const std::string& name : skin->joint_names) {
        GameObject* bone = find_bone(root, name);
        if (!bone) {
            r.world().log().error(where + "the skeleton has no bone \"" + name + "\"");
            return false;
        }
        // Pushed in joint_names order, because joints, palette and inverse_bind are all read with
        // the same index.
        r.joints.push_back(bone->ref());
    }
    r.skin = skin;
    r.palette.assign(skin->joint_names.size(), Mat4(1.0f));
    return true;
}

void RenderSystem::add_skinned(RenderFrame& frame) {
    if (!mesh_writer_) return;
    // Counts the slots taken this frame. Renderers that are skipped before the write take none, so
    // later ones move down a slot and send their indices again if that slot held another skin.
    size_t used = 0;
    for (Component* c : world_.components_of<skinned_mesh_renderer>()) {
        if (!c->is_active_and_enabled()) continue;
        skinned_mesh_renderer& r = *static_cast<skinned_mesh_renderer*>(c);
        // Tried once per renderer: a failure ends in the missing state, so its error is not logged
        // again every frame.
        if (r.state == skinned_mesh_renderer::State::unresolved)
            r.state = resolve(r, r.mesh_asset.empty() ? nullptr : skin(r.mesh_asset.path))
                          ? skinned_mesh_renderer::State::ready
                          : skinned_mesh_renderer::State::missing;
        if (r.state != skinned_mesh_renderer::State::ready) continue;
        const SkinnedMesh& s = *r.skin;
        bool whole = true;
        for (size_t j = 0; j < r.joints.size(); ++j) {
            const GameObject* bone = r.joints[j].get();
            if (!bone) {
                whole = false;  // a bone destroyed under it: nothing to follow
                break;
            }
            // The inverse bind matrix takes a vertex into the joint's own space, and the bone's
            // current transform takes it from there to the world.
            r.palette[j] = bone->local_to_world() * s.inverse_bind[j];
        }
        if (!whole) continue;
        const size_t n = s.mesh.vertices.size();
        // The scratch buffer only grows and is shared by all skinned renderers, so it can be
        // longer than this mesh; the span below is cut to n.
        if (skinned_vertices_.size() < n) skinned_vertices_.resize(n);
        skin_vertices(s, r.palette.data(), skinned_vertices_.data());
        if (used == skinned_meshes_.size()) skinned_meshes_.push_back({});
        SkinnedSlot& slot = skinned_meshes_[used++];
        // Indices are left out only if this slot's mesh last held the same skin. Two renderers of
        // one skin in slots 0 and 1 send them in the first frame and not in the second.
        const bool same = slot.mesh != no_mesh && slot.source == &s;
        slot.mesh =
            mesh_writer_(slot.mesh, std::span<const Vertex>(skinned_vertices_.data(), n),
                         same ? std::span<const uint32_t>() : std::span<const uint32_t>(s.mesh.indices));
        // After a failed write the slot has neither mesh nor source, so the next use asks for a
        // new mesh with its full indices.
        slot.source = slot.mesh == no_mesh ? nullptr : &s;
        if (slot.mesh == no_mesh) continue;
        RenderInstance in;
        in.mesh = slot.mesh;
        in.model = Mat4(1.0f);  // the vertices are in world space already
        if (const Material* mat = r.shared_material()) {
            in.color = mat->color();
            in.emission = mat->emission();
        } else {
            in.color = r.color;
            in.emission = r.emission;
        }
        in.emission += r.flash;
        in.cast_shadows = r.cast_shadows;
        frame.instances.push_back(in);
    }
}

// Caches one texture per component and slot, and loads again when the path changes or the last
// load gave 0. Comparing the path also keeps an entry correct if a new component reuses an old
// one's address.
TextureId RenderSystem::sprite(const Component* owner, int slot, const std::string& path) {
    if (path.empty() || !texture_loader_) return 0;
    auto& cached = sprites_[{owner, slot}];
    if (cached.first != path || cached.second == 0) {
        cached.first = path;
        cached.second = texture_loader_(path);
    }
    return cached.second;
}

void RenderSystem::add_waypoints(RenderFrame& frame, Vec2 screen) {
    const Mat4 view_proj = projection_matrix(frame.camera, screen.y > 0 ? screen.x / screen.y : 1.0f) *
                           view_matrix(frame.camera);
    // Markers grow with the picture's height: 48 pixels at 720 high, 72 at 1080.
    const float size = 48.0f * screen.y / 720.0f;
    for (Component* c : world_.components_of<waypoint_marker>()) {
        const waypoint_marker& m = *static_cast<waypoint_marker*>(c);
        if (!m.visible()) continue;
        const Vec4 clip = view_proj * Vec4(m.tracked()->position() + m.offset, 1.0f);
        const bool behind = clip.w <= 0.0f;
        // Keeps the division finite for a target level with the camera. A negative w keeps its
        // sign, which mirrors the point, so `behind` is passed on with it.
        const float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
        // Clip space runs from -1 to 1 with y up, pixels run y down: y / w of 1 lands at 0 and -1
        // at screen.y.
        const Vec2 at((clip.x / w * 0.5f + 0.5f) * screen.x, (0.5f - clip.y / w * 0.5f) * screen.y);
        waypoint_placement p;
        const GameObject* area = m.area.get();
        const std::optional<UiRect> box = area ? ui_rect_on_screen(*area, screen) : std::nullopt;
        if (box) {
            // The arrow's centre keeps half the arrow inside the area, so all of it stays there.
            const Vec2 half(size * 0.5f);
            const Vec2 lo = Vec2(box->x, box->y) + half;
            // The upper corner is never below lo, even in an area smaller than the arrow: at x
            // 100, width 30 and size 48, lo is 124 and 106 is raised to 124.
            p = place_waypoint(at, behind, screen, m.edge_margin, lo,
                               glm::max(Vec2(box->x + box->w, box->y + box->h) - half, lo));
        } else {
            p = place_waypoint(at, behind, screen, m.edge_margin);
        }
        UiImageStyle style;
        const bool arrow = !p.on_screen && !m.arrow.empty();
        // Icon and arrow have separate slots, so a marker crossing the screen's edge does not
        // reload its texture each time. Without arrow art the icon is drawn unrotated.
        style.texture = arrow ? sprite(c, 1, m.arrow.path) : sprite(c, 0, m.icon.path);
        if (arrow) style.rotation = p.arrow_angle;
        frame.ui.add_image({p.position.x - size * 0.5f, p.position.y - size * 0.5f, size, size}, style);
    }
}

}  // namespace engine
