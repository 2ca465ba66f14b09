/*
 * Sphere collider whose shape() is built afresh from the current center and radius; the setter
 * stores the radius before calling shape_changed(), so a rebuild sees the new value.
 */
#include "engine/physics/sphere_collider.hpp"

#include "engine/physics/detail/collider_fields.hpp"

namespace engine {

void sphere_collider::set_radius(float value) {
    radius = value;
    shape_changed();
}

physics::Shape sphere_collider::shape() const {
    physics::Shape s;
    s.type = physics::ShapeType::sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

void register_sphere_collider() {
    auto r = register_component<sphere_collider>("sphere_collider");
    r.field("radius", &sphere_collider::radius);
    physics::detail::add_collider_fields(r);
}

}  // namespace engine
