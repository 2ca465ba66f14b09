/*
 * Describes a box to the simulation from its size and centre, and reports a new size through
 * shape_changed, which updates the collider if it is attached.
 */
#include "engine/physics/box_collider.hpp"

#include "engine/physics/detail/collider_fields.hpp"

namespace engine {

void box_collider::set_size(Vec3 value) {
    size = value;
    shape_changed();
}

physics::Shape box_collider::shape() const {
    physics::Shape s;
    s.type = physics::ShapeType::box;
    s.center = center;
    s.size = size;
    return s;
}

void register_box_collider() {
    auto r = register_component<box_collider>("box_collider");
    r.field("size", &box_collider::size);
    physics::detail::add_collider_fields(r);
}

}  // namespace engine
