/*
 * Answers ray and sphere-overlap queries against boxes, spheres and capsules by direct
 * calculation. A shape passes through two stages first: scale_shape folds the object's scale into
 * plain sizes, then place_shape moves the result into the world, and only that placed form is
 * accepted by cast_ray and overlap_sphere. Boxes are solved in their own unrotated space, while
 * spheres and capsules are treated as a point or segment with a radius around it. The functions
 * share no state. Directions and rotations must be unit length, because the formulas drop the
 * length terms.
 */
#include "engine/physics/detail/shape_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::physics::detail {

namespace {

float max_abs(float a, float b) {
    return std::max(std::abs(a), std::abs(b));
}

glm::vec3 axis_vector(int axis) {
    glm::vec3 v(0.0f);
    v[std::clamp(axis, 0, 2)] = 1.0f;
    return v;
}

// Solves t*t + 2*b*t + c_term = 0 for the distance t and takes the smaller root, the entry point.
// For a unit sphere at the origin and a ray from (-3,0,0) along +x, b is -3, c_term is 8 and disc
// is 1, so t is 3 - 1 = 2.
std::optional<RayContact> ray_sphere(const glm::vec3& c, float r, const glm::vec3& o, const glm::vec3& d,
                                     float max_distance) {
    const glm::vec3 m = o - c;
    const float c_term = glm::dot(m, m) - r * r;
    if (c_term < 0.0f) return std::nullopt;  // starts inside
    const float b = glm::dot(m, d);
    if (b > 0.0f) return std::nullopt;  // outside and pointing away
    const float disc = b * b - c_term;
    if (disc < 0.0f) return std::nullopt;
    const float t = std::max(0.0f, -b - std::sqrt(disc));
    if (t > max_distance) return std::nullopt;
    const glm::vec3 n = o + d * t - c;
    const float len = glm::length(n);
    // With a zero radius the hit lies on the centre and has no outward direction, so the normal
    // faces back along the ray.
    return RayContact{t, len > 0.0f ? n / len : -d};
}

// Clips the ray against the three pairs of parallel faces in the box's local space. The ray is
// inside the box between the latest entry and the earliest exit, and the axis of that latest entry
// names the face that was hit.
std::optional<RayContact> ray_box(const WorldShape& s, const glm::vec3& o, const glm::vec3& d,
                                  float max_distance) {
    const glm::quat inv = glm::conjugate(s.rotation);
    const glm::vec3 lo = inv * (o - s.center);
    const glm::vec3 ld = inv * d;
    const glm::vec3& h = s.half_extents;
    // The comparisons are strict, so an origin exactly on a face does not count as inside and can
    // still hit at distance 0.
    if (std::abs(lo.x) < h.x && std::abs(lo.y) < h.y && std::abs(lo.z) < h.z) return std::nullopt;
    float t_enter = -std::numeric_limits<float>::infinity();
    float t_exit = std::numeric_limits<float>::infinity();
    int enter_axis = -1;
    float enter_sign = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces never crosses them, and dividing by ld would break
        // down. It can hit only if it already runs between them.
        if (ld[i] == 0.0f) {
            if (lo[i] < -h[i] || lo[i] > h[i]) return std::nullopt;
            continue;
        }
        // For a half extent of 1, an origin at -3 and a direction of +1, t0 is 2 and t1 is 4,
        // entering through the negative face. A direction of -1 makes the two come out reversed,
        // hence the swap and the flipped sign.
        float t0 = (-h[i] - lo[i]) / ld[i];
        float t1 = (h[i] - lo[i]) / ld[i];
        float sign = -1.0f;  // entering through the face on the negative side
        if (t0 > t1) {
            std::swap(t0, t1);
            sign = 1.0f;
        }
        if (t0 > t_enter) {
            t_enter = t0;
            enter_axis = i;
            enter_sign = sign;
        }
        t_exit = std::min(t_exit, t1);
    }
    // An axis of -1 means no direction component was usable, an entry after the exit means the ray
    // passes beside the box, and a negative exit means the box lies behind the origin.
    if (enter_axis < 0 || t_enter > t_exit || t_exit < 0.0f) return std::nullopt;
    t_enter = std::max(t_enter, 0.0f);
    if (t_enter > max_distance) return std::nullopt;
    glm::vec3 ln(0.0f);
    ln[enter_axis] = enter_sign;
    return RayContact{t_enter, s.rotation * ln};
}

glm::vec3 nearest_on_segment(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p) {
    const glm::vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // Capsules as short as a sphere have both ends in one place; returning early avoids a division
    // by zero.
    if (len2 <= 0.0f) return a;
    const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

// Takes the nearest entry among the two cap spheres and the side of the cylinder between them.
std::optional<RayContact> ray_capsule(const WorldShape& s, const glm::vec3& o, const glm::vec3& d,
                                      float max_distance) {
    // The whole capsule must be tested for an inside start here, because ray_sphere only rejects
    // origins within its own cap. A ray starting in the middle would otherwise report a hit on a
    // cap from within.
    const glm::vec3 q = nearest_on_segment(s.segment_a, s.segment_b, o);
    if (glm::dot(o - q, o - q) < s.radius * s.radius) return std::nullopt;
    std::optional<RayContact> best = ray_sphere(s.segment_a, s.radius, o, d, max_distance);
    auto keep = [&best](std::optional<RayContact> c) {
        if (c && (!best || c->distance < best->distance)) best = c;
    };
    keep(ray_sphere(s.segment_b, s.radius, o, d, max_distance));
    const glm::vec3 ab = s.segment_b - s.segment_a;
    const float len = glm::length(ab);
    if (len > 0.0f) {
        const glm::vec3 n = ab / len;
        const glm::vec3 m = o - s.segment_a;
        // Removing the parts along the axis reduces the cylinder to a circle in a plane. d_perp is
        // usually shorter than one unit, so this quadratic keeps its leading factor a, unlike the
        // one in ray_sphere.
        const glm::vec3 d_perp = d - n * glm::dot(d, n);
        const glm::vec3 m_perp = m - n * glm::dot(m, n);
        const float a = glm::dot(d_perp, d_perp);
        // A ray almost parallel to the axis can only enter through a cap, and dividing by a tiny a
        // would be unstable.
        if (a > 1e-12f) {
            const float b = glm::dot(m_perp, d_perp);
            const float c = glm::dot(m_perp, m_perp) - s.radius * s.radius;
            const float disc = b * b - a * c;
            if (disc >= 0.0f) {
                const float t = std::max(0.0f, (-b - std::sqrt(disc)) / a);
                // The cylinder in the quadratic is endless; hits beyond either end of the segment
                // are left to the caps.
                const float along = glm::dot(m + d * t, n);
                if (t <= max_distance && along >= 0.0f && along <= len) {
                    const glm::vec3 radial = m_perp + d_perp * t;
                    const float rl = glm::length(radial);
                    keep(RayContact{t, rl > 0.0f ? radial / rl : -d});
                }
            }
        }
    }
    return best;
}

std::optional<NearestPoint> nearest_result(const glm::vec3& point, const glm::vec3& center, float radius) {
    const glm::vec3 delta = center - point;
    const float dist = glm::length(delta);
    if (dist > radius) return std::nullopt;
    return NearestPoint{point, dist > 0.0f ? delta / dist : glm::vec3(0.0f), dist};
}

// Handles any shape that is a radius around a core point. With the core at the origin,
// shape_radius 1, a query centre at (3,0,0) and radius 2.5, the surface point is (1,0,0) at
// distance 2, which is within reach.
std::optional<NearestPoint> around_core(const glm::vec3& core, float shape_radius, const glm::vec3& center,
                                        float radius) {
    const glm::vec3 delta = center - core;
    const float dist = glm::length(delta);
    if (dist <= shape_radius) return NearestPoint{center, glm::vec3(0.0f), 0.0f};
    return nearest_result(core + delta * (shape_radius / dist), center, radius);
}

}  // namespace

// The centre keeps the sign of the scale, so a mirrored object moves its collider to the other
// side, while sizes use absolute values and cannot turn negative.
ScaledShape scale_shape(const Shape& shape) {
    ScaledShape out;
    out.type = shape.type;
    out.center = shape.center * shape.scale;
    const glm::vec3 s = glm::abs(shape.scale);
    switch (shape.type) {
        case ShapeType::box:
            out.half_extents = glm::abs(shape.size) * s * 0.5f;
            break;
        case ShapeType::sphere:
            // A sphere cannot be stretched into an ellipsoid, so the largest scale applies in all
            // directions.
            out.radius = std::abs(shape.radius) * std::max({s.x, s.y, s.z});
            break;
        case ShapeType::capsule: {
            const int axis = std::clamp(shape.axis, 0, 2);
            out.axis = axis;
            // The radius follows the larger of the two scales across the axis. A y capsule of
            // radius 0.5 and height 2 under scale (2,1,1) gets radius 1 and height 2, which leaves
            // a half_segment of 0.
            out.radius = std::abs(shape.radius) * max_abs(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            const float height = std::abs(shape.height) * s[axis];
            out.half_segment = std::max(0.0f, height * 0.5f - out.radius);
            break;
        }
    }
    return out;
}

// The rotation must be unit length, since the queries invert it by taking its conjugate.
WorldShape place_shape(const ScaledShape& shape, const glm::vec3& position, const glm::quat& rotation) {
    WorldShape out;
    out.type = shape.type;
    out.center = position + rotation * shape.center;
    out.rotation = rotation;
    out.half_extents = shape.half_extents;
    out.radius = shape.radius;
    if (shape.type == ShapeType::capsule) {
        const glm::vec3 half = rotation * (axis_vector(shape.axis) * shape.half_segment);
        out.segment_a = out.center - half;
        out.segment_b = out.center + half;
    } else {
        out.segment_a = out.segment_b = out.center;
    }
    return out;
}

std::optional<RayContact> cast_ray(const WorldShape& shape, const glm::vec3& origin,
                                   const glm::vec3& direction, float max_distance) {
    switch (shape.type) {
        case ShapeType::box:
            return ray_box(shape, origin, direction, max_distance);
        case ShapeType::sphere:
            return ray_sphere(shape.center, shape.radius, origin, direction, max_distance);
        case ShapeType::capsule:
            return ray_capsule(shape, origin, direction, max_distance);
    }
    return std::nullopt;
}

std::optional<NearestPoint> overlap_sphere(const WorldShape& shape, const glm::vec3& center, float radius) {
    switch (shape.type) {
        case ShapeType::box: {
            const glm::vec3 local = glm::conjugate(shape.rotation) * (center - shape.center);
            const glm::vec3 clamped = glm::clamp(local, -shape.half_extents, shape.half_extents);
            // Clamping leaves a point inside the box unchanged, so exact equality is a valid
            // inside test here.
            if (clamped == local) return NearestPoint{center, glm::vec3(0.0f), 0.0f};
            return nearest_result(shape.center + shape.rotation * clamped, center, radius);
        }
        case ShapeType::sphere:
            return around_core(shape.center, shape.radius, center, radius);
        case ShapeType::capsule:
            return around_core(nearest_on_segment(shape.segment_a, shape.segment_b, center), shape.radius,
                               center, radius);
    }
    return std::nullopt;
}

}  // namespace engine::physics::detail
