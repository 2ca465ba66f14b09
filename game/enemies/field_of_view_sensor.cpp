/*
 * Rebuilds the list of visible heroes on a timer or on request. Each rebuild gathers the colliders
 * within the radius, then drops the sensor's own parts, those outside the cone and those hidden
 * behind an obstacle. The ray test comes last, so it runs just for colliders that passed the
 * cheaper checks. Results stay in visibleTargets until the next rebuild.
 */
#include "game/enemies/field_of_view_sensor.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/registrar.hpp"
#include "engine/kit/damage.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/collider.hpp"

namespace game {

namespace {

constexpr float degrees_per_radian = 57.29577951308232f;

// The object whose parts a collider belongs to: its body's, or its own when it has none.
const engine::GameObject& owner_of(const engine::Collider& c) {
    if (const engine::body* b = c.attached_body()) return b->game_object();
    return c.game_object();
}

}  // namespace

// The wait comes before the first search, so the list is not filled until one interval has passed.
engine::Routine field_of_view_sensor::start() {
    for (;;) {
        co_await engine::wait_seconds(refreshInterval);
        FindVisibleTargets();
    }
}

// Looks at all hits along the ray, not just the nearest, because parts of the sensor's own body or
// of the target may lie on it and must not count as cover. Without physics, or with the points
// nearly together, nothing blocks.
bool field_of_view_sensor::blocked(engine::Vec3 from, engine::Vec3 to, const engine::GameObject& target) {
    engine::PhysicsSystem* physics = world().service<engine::PhysicsSystem>();
    if (!physics) return false;
    const engine::Vec3 along = to - from;
    const float distance = glm::length(along);
    if (distance < 1e-4f) return false;
    engine::physics::QueryFilter filter;
    filter.layers = static_cast<engine::physics::LayerMask>(obstacleMask);
    filter.hit_triggers = false;
    physics->raycast_all(from, along, distance, hits_, filter);
    // The root stands for the whole enemy, so parts outside the sensor's own branch are skipped
    // too.
    const engine::GameObject& self = *game_object().root();
    for (const engine::RaycastHit& h : hits_) {
        if (!h.collider) continue;
        const engine::GameObject& o = owner_of(*h.collider);
        if (engine::is_part_of(o, target) || engine::is_part_of(h.collider->game_object(), target)) continue;
        if (engine::is_part_of(o, self)) continue;
        return true;
    }
    return false;
}

void field_of_view_sensor::FindVisibleTargets() {
    // Cleared before the early return, so a missing physics service or a zero radius leaves an
    // empty list and no stale targets.
    visibleTargets.clear();
    engine::PhysicsSystem* physics = world().service<engine::PhysicsSystem>();
    if (!physics || !(viewRadius > 0.0f)) return;
    const engine::GameObject& eye = game_object();
    const engine::Vec3 from = eye.position();
    const engine::Vec3 ahead = eye.forward();
    engine::physics::QueryFilter filter;
    filter.layers = static_cast<engine::physics::LayerMask>(targetMask);
    found_.clear();
    physics->overlap_sphere(from, viewRadius, found_, filter);
    const engine::GameObject& self = *game_object().root();
    for (engine::Collider* c : found_) {
        if (!c) continue;
        const engine::GameObject& o = c->game_object();
        if (engine::is_part_of(owner_of(*c), self)) continue;  // its own body is not in view
        const engine::Vec3 at = o.transform_point(c->center);
        const engine::Vec3 to = at - from;
        const float d = glm::length(to);
        // A collider centred on the eye has no usable direction, so it skips the angle test.
        if (d > 1e-4f) {
            // Rounding can push the cosine just past 1; acos would then give NaN and a target dead
            // ahead would be dropped.
            const float cosine = std::clamp(glm::dot(ahead, to / d), -1.0f, 1.0f);
            // With viewAngle 110, a target 50 degrees off passes and one at 55 does not.
            if (!(std::acos(cosine) * degrees_per_radian < viewAngle * 0.5f)) continue;
        }
        if (blocked(from, at, owner_of(*c))) continue;
        visibleTargets.emplace_back(o.get_component<IAmPlayer>());
    }
}

void register_field_of_view_sensor() {
    engine::register_component<field_of_view_sensor>("field_of_view_sensor")
        .HC_FIELD(viewRadius)
        .HC_FIELD(viewAngle)
        .HC_FIELD(targetMask)
        .HC_FIELD(obstacleMask)
        .HC_FIELD(refreshInterval)
        .HC_FIELD(visibleTargets)
        .HC_OP(FindVisibleTargets);
}

}  // namespace game
