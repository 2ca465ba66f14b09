/*
 * Turns a scaled collider shape into a Bullet convex shape around its own origin; the shape's
 * center is not read here.
 */
#include "engine/physics/detail/bullet_shape.hpp"

#include <algorithm>

namespace engine::physics::detail {

namespace {
// Degenerate sizes still need a shape the solver can handle.
constexpr float min_extent = 1e-4f;
// An upper bound: a box 0.02 thick has a half extent of 0.01 and gets a margin of 0.005 instead.
constexpr float default_box_margin = 0.04f;
}  // namespace

std::unique_ptr<btConvexShape> make_bullet_shape(const ScaledShape& shape) {
    switch (shape.type) {
        case ShapeType::box: {
            const glm::vec3 h = glm::max(shape.half_extents, glm::vec3(min_extent));
            auto box = std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
            // The box keeps its full size; its rounding margin must fit inside it.
            box->setMargin(std::min(default_box_margin, 0.5f * std::min({h.x, h.y, h.z})));
            return box;
        }
        case ShapeType::sphere:
            return std::make_unique<btSphereShape>(std::max(shape.radius, min_extent));
        case ShapeType::capsule: {
            const float r = std::max(shape.radius, min_extent);
            // Bullet measures a capsule's height between the cap centres, without the caps, hence
            // twice half_segment.
            const float length = 2.0f * shape.half_segment;
            // A capsule no taller than its two caps has a half_segment of zero and is simply a
            // sphere.
            if (length <= 0.0f) return std::make_unique<btSphereShape>(r);
            switch (shape.axis) {
                case 0:
                    return std::make_unique<btCapsuleShapeX>(r, length);
                case 2:
                    return std::make_unique<btCapsuleShapeZ>(r, length);
                default:
                    return std::make_unique<btCapsuleShape>(r, length);
            }
        }
    }
    return std::make_unique<btSphereShape>(min_extent);
}

}  // namespace engine::physics::detail
