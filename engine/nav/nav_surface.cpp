/*
 * Turns placed boxes into input for the navigation mesh: a surface adds its corners, carried
 * through the object's transform, as quads, and an obstacle reduces itself to a centre, half
 * extents and a heading. Waking or being destroyed only marks the world's navigation as out of
 * date; the boxes are read later, when the mesh is built.
 */
#include "engine/nav/nav_surface.hpp"

#include <cmath>

#include "engine/core/registrar.hpp"
#include "engine/nav/navigation_system.hpp"

namespace engine {

namespace {

void mark_dirty(World& world) {
    // A world without the service has nothing to mark, so the call does nothing there.
    if (auto* nav = world.service<NavigationSystem>()) nav->mark_dirty();
}

}  // namespace

void nav_surface::add_to(NavGeometry& geometry) const {
    const GameObject& o = game_object();
    const Vec3 h = size * 0.5f;
    auto at = [&](float x, float y, float z) { return o.transform_point(center + Vec3(x, y, z)); };
    if (size.y == 0.0f) {
        // Corners run counterclockwise seen from above, so the normal points up, as on the box's
        // top face.
        geometry.add_quad(at(-h.x, 0, -h.z), at(-h.x, 0, h.z), at(h.x, 0, h.z), at(h.x, 0, -h.z));
        return;
    }
    const Vec3 c[8] = {at(-h.x, -h.y, -h.z), at(-h.x, -h.y, h.z), at(h.x, -h.y, h.z), at(h.x, -h.y, -h.z),
                       at(-h.x, h.y, -h.z),  at(-h.x, h.y, h.z),  at(h.x, h.y, h.z),  at(h.x, h.y, -h.z)};
    geometry.add_quad(c[4], c[5], c[6], c[7]);  // top
    geometry.add_quad(c[0], c[3], c[2], c[1]);  // bottom
    geometry.add_quad(c[0], c[1], c[5], c[4]);
    geometry.add_quad(c[1], c[2], c[6], c[5]);
    geometry.add_quad(c[2], c[3], c[7], c[6]);
    geometry.add_quad(c[3], c[0], c[4], c[7]);
}

void nav_surface::awake() {
    mark_dirty(world());
}
void nav_surface::on_destroy() {
    mark_dirty(world());
}

NavBox nav_obstacle::box() const {
    const GameObject& o = game_object();
    const Vec3 forward = o.rotation() * Vec3(0, 0, 1);
    // Forward (1, 0, 0) gives 90 degrees; a nearly vertical forward has no usable heading and
    // gives 0.
    const float yaw = forward.x * forward.x + forward.z * forward.z > 1e-12f
                          ? std::atan2(forward.x, forward.z) * 180.0f / 3.14159265358979f
                          : 0.0f;
    // A mirrored object has negative scale, hence the absolute value: width 2 at scale -1 still
    // gives half extent 1.
    return {o.transform_point(center), glm::abs(size * o.lossy_scale()) * 0.5f, yaw};
}

void nav_obstacle::awake() {
    mark_dirty(world());
}
void nav_obstacle::on_destroy() {
    mark_dirty(world());
}

void register_nav_surface() {
    register_component<nav_surface>("nav_surface").HC_FIELD(center).HC_FIELD(size);
}

void register_nav_obstacle() {
    register_component<nav_obstacle>("nav_obstacle").HC_FIELD(center).HC_FIELD(size);
}

}  // namespace engine
