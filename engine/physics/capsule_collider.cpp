/*
 * Builds a capsule shape from radius, height and axis, with each setter passing its change on
 * through shape_changed.
 */
#include "engine/physics/capsule_collider.hpp"

#include "engine/physics/detail/collider_fields.hpp"

namespace engine {

void capsule_collider::set_radius(float value) {
    radius = value;
    shape_changed();
}

void capsule_collider::set_height(float value) {
    height = value;
    shape_changed();
}

void capsule_collider::set_axis(int value) {
    axis = value;
    shape_changed();
}

// Height is copied with the caps included: the defaults, radius 0.5 and height 2, leave a straight
// part of 1.
physics::Shape capsule_collider::shape() const {
    physics::Shape s;
    s.type = physics::ShapeType::capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.axis = axis;
    return s;
}

void register_capsule_collider() {
    auto r = register_component<capsule_collider>("capsule_collider");
    r.HC_FIELD(radius).HC_FIELD(height).HC_FIELD(axis);
    physics::detail::add_collider_fields(r);
}

}  // namespace engine
