/*
 * Box and sphere colliders differ from the common collider only in one field each, a size or a
 * radius. A setter stores that field and then calls shape_changed(); shape() builds the full
 * description from the current fields.
 */
#include "engine/physics/primitive_colliders.hpp"

#include "engine/physics/detail/collider_fields.hpp"

namespace engine {

namespace {

// C and V are deduced from the member pointer, so a new one-field collider needs only one call
// here.
template <class C, class V>
void register_primitive(const char* type, const char* field, V C::*member) {
    auto r = register_component<C>(type);
    r.field(field, member);
    physics::detail::add_collider_fields(r);
}

physics::Shape shape_of(physics::ShapeType type, Vec3 center) {
    physics::Shape s;
    s.type = type;
    s.center = center;
    return s;
}

}  // namespace

void box_collider::set_size(Vec3 value) {
    // Stored before shape_changed(), so a shape() call made from there sees the new size.
    size = value;
    shape_changed();
}

physics::Shape box_collider::shape() const {
    physics::Shape s = shape_of(physics::ShapeType::box, center);
    s.size = size;
    return s;
}

void sphere_collider::set_radius(float value) {
    radius = value;
    shape_changed();
}

physics::Shape sphere_collider::shape() const {
    physics::Shape s = shape_of(physics::ShapeType::sphere, center);
    s.radius = radius;
    return s;
}

void register_box_collider() {
    register_primitive("box_collider", "size", &box_collider::size);
}

void register_sphere_collider() {
    register_primitive("sphere_collider", "radius", &sphere_collider::radius);
}

}  // namespace engine
