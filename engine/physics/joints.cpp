/*
 * Ties bodies together with Bullet constraints that are formed, checked and dropped from the fixed
 * step. fixed_update first confirms that an existing constraint still refers to the same
 * simulation bodies, releases it if not, and then calls form, which returns without effect while
 * something it needs is missing, so the next step tries again. form computes the two attachment
 * frames and leaves the choice of constraint to the derived class through make_constraint. The
 * joint owns the resulting pointer until release deletes it, and limit changes reach a live
 * constraint directly.
 */
#include "engine/physics/joints.hpp"

#include <btBulletDynamicsCommon.h>

#include <vector>

#include "engine/core/registrar.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/detail/bullet_math.hpp"
#include "engine/physics/physics_system.hpp"

namespace engine {

namespace {

using physics::detail::to_bt;

constexpr float degrees_to_radians = 3.14159265358979f / 180.0f;

physics::PhysicsWorld* simulation(const World& w) {
    PhysicsSystem* s = w.service<PhysicsSystem>();
    return s ? &s->simulation() : nullptr;
}

// A body is known to the simulation through its colliders; one without any cannot be joined.
Collider* key_collider(const body& b) {
    if (!b.in_simulation()) return nullptr;
    static std::vector<Collider*> parts;  // reused: joints wait for their bodies every fixed step
    parts.clear();
    b.game_object().get_components_in_children<Collider>(parts);
    // The search covers child objects, whose colliders may belong to another body, so
    // attached_body has to be compared.
    for (Collider* c : parts)
        if (c->attached_body() == &b && c->in_simulation()) return c;
    return nullptr;
}

// Whether `key` still stands for the simulation body `id` of `b`.
bool still_joined(const body* b, const Collider* key, physics::BodyId id, physics::PhysicsWorld& sim) {
    // The collider may still exist while the simulation body behind it has been replaced, so its
    // current id must also equal the one recorded when the joint formed.
    return b && key && key->attached_body() == b && key->in_simulation() && sim.alive(id) &&
           sim.collider_body(key->collider_id()) == id;
}

// A right-handed basis with `first` as its first column and `second` (made square to it) as the second.
glm::mat3 basis(Vec3 first, Vec3 second) {
    // The first vector must not be zero, as it is normalized directly. For (1,0,0) and (1,1,0) the
    // second loses its x part and becomes (0,1,0), and the third column is (0,0,1).
    const Vec3 x = glm::normalize(first);
    Vec3 y = second - x * glm::dot(second, x);
    if (glm::length(y) < 1e-4f) y = std::abs(x.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    y = glm::normalize(y - x * glm::dot(y, x));
    return glm::mat3(x, y, glm::cross(x, y));
}

btTransform to_bt_frame(const glm::mat3& m, Vec3 origin) {
    // glm indexes by column first while btMatrix3x3 takes its values row by row, so the indices
    // look transposed.
    const btMatrix3x3 r(m[0][0], m[1][0], m[2][0], m[0][1], m[1][1], m[2][1], m[0][2], m[1][2], m[2][2]);
    return btTransform(r, to_bt(origin));
}

btTransform pose_of(const GameObject& o) {
    return to_bt(o.position(), glm::normalize(o.rotation()));
}

}  // namespace

joint::~joint() {
    release();
}

body* joint::own_body() const {
    return get_component<body>();
}

void joint::on_disable() {
    release();
}

void joint::on_destroy() {
    release();
}

void joint::fixed_update() {
    physics::PhysicsWorld* sim = simulation(world());
    if (!sim) return;
    if (constraint_) {
        // Destroying a body takes its constraints out of the world; a new one forms with the body's return.
        const bool a_same = still_joined(own_body(), key_a_.get(), body_a_, *sim);
        const bool b_same =
            !body_b_.valid() || still_joined(connected_body.get(), key_b_.get(), body_b_, *sim);
        if (a_same && b_same) return;
        // Clears constraint_, without which form would return at once; it can then rejoin within
        // this same step.
        release();
    }
    form();
}

void joint::form() {
    if (constraint_ || !is_active_and_enabled()) return;
    physics::PhysicsWorld* sim = simulation(world());
    body* a = own_body();
    if (!sim || !a) return;
    Collider* key_a = key_collider(*a);
    if (!key_a) return;
    const physics::BodyId ida = sim->collider_body(key_a->collider_id());
    body* b = connected_body.get();
    if (!b && connected_body.slot().generation != 0) return;  // the partner is gone: not the world instead
    Collider* key_b = nullptr;
    physics::BodyId idb;
    if (b) {
        key_b = key_collider(*b);
        if (!key_b) return;
        idb = sim->collider_body(key_b->collider_id());
        // Two colliders of one simulation body give the same id, and a body cannot be constrained
        // to itself.
        if (idb == ida) return;
    }

    GameObject& self = game_object();
    const Quat turn = glm::normalize(self.rotation());
    const glm::mat3 axes = glm::mat3_cast(turn) * basis(axis, secondary_axis);
    const btTransform world_frame = to_bt_frame(axes, self.transform_point(anchor));
    // One world frame is expressed in the space of each body, so the two coincide at this moment
    // and the joint starts with no error. For unrotated bodies at x = 1 and x = 4 with the anchor
    // at x = 3, the frame origins are at 2 and -1. Against the world the frame is used unchanged,
    // as Bullet's fixed body sits at the origin.
    const btTransform frame_a = pose_of(a->game_object()).inverse() * world_frame;
    const btTransform frame_b = b ? pose_of(b->game_object()).inverse() * world_frame : world_frame;

    auto* rb_a = static_cast<btRigidBody*>(sim->native_body(ida));
    auto* rb_b = b ? static_cast<btRigidBody*>(sim->native_body(idb)) : &btTypedConstraint::getFixedBody();
    auto* c = static_cast<btTypedConstraint*>(make_constraint(rb_a, rb_b, &frame_a, &frame_b));
    // Bullet's second argument switches collisions between the linked bodies off, so the flag is
    // negated.
    static_cast<btDiscreteDynamicsWorld*>(sim->native_world())->addConstraint(c, !enable_collision);
    // A sleeping body would not react to its new constraint until something else woke it.
    rb_a->activate(true);
    if (b) rb_b->activate(true);
    constraint_ = c;
    body_a_ = ida;
    // Stays invalid for a joint to the world, which is how fixed_update and release tell that case
    // apart.
    body_b_ = idb;
    key_a_ = Handle<Collider>(key_a);
    key_b_ = Handle<Collider>(key_b);
}

// Further calls do nothing once the pointer is cleared, so on_disable, on_destroy and the
// destructor can each run for the same joint.
void joint::release() {
    if (!constraint_) return;
    auto* c = static_cast<btTypedConstraint*>(constraint_);
    physics::PhysicsWorld* sim = simulation(world());
    // While both bodies live the constraint is still in the world; a body's destruction took it out.
    if (sim && sim->alive(body_a_) && (!body_b_.valid() || sim->alive(body_b_)))
        static_cast<btDiscreteDynamicsWorld*>(sim->native_world())->removeConstraint(c);
    // Must come after the removal above, or the world would keep a dangling pointer.
    delete c;
    constraint_ = nullptr;
    body_a_ = {};
    body_b_ = {};
    key_a_ = nullptr;
    key_b_ = nullptr;
}

// Wakes both sides, since sleeping bodies would ignore the new limits.
void joint::limits_changed() {
    if (auto* c = static_cast<btTypedConstraint*>(constraint_)) {
        c->getRigidBodyA().activate(true);
        c->getRigidBodyB().activate(true);
    }
}

void* hinge_joint::make_constraint(void* a, void* b, const void* frame_a, const void* frame_b) const {
    // The hinge turns about the frames' third axis: put the joint's axis there.
    const btMatrix3x3 to_z(0, 0, 1, 1, 0, 0, 0, 1, 0);  // columns: y, z, x of the joint's basis
    btTransform fa = *static_cast<const btTransform*>(frame_a);
    btTransform fb = *static_cast<const btTransform*>(frame_b);
    // Multiplying on the right reorders the columns from x, y, z to y, z, x. The order is cyclic,
    // so the basis stays right-handed.
    fa.setBasis(fa.getBasis() * to_z);
    fb.setBasis(fb.getBasis() * to_z);
    auto* h = new btHingeConstraint(*static_cast<btRigidBody*>(a), *static_cast<btRigidBody*>(b), fa, fb);
    h->setLimit(min_angle * degrees_to_radians, max_angle * degrees_to_radians);
    return h;
}

// The fields are stored even while no constraint exists, and make_constraint reads them when the
// joint forms.
void hinge_joint::set_limits(float min_degrees, float max_degrees) {
    min_angle = min_degrees;
    max_angle = max_degrees;
    if (auto* h = static_cast<btHingeConstraint*>(constraint())) {
        h->setLimit(min_angle * degrees_to_radians, max_angle * degrees_to_radians);
        limits_changed();
    }
}

float hinge_joint::angle() const {
    auto* h = static_cast<btHingeConstraint*>(constraint());
    return h ? h->getHingeAngle() / degrees_to_radians : 0.0f;
}

// The frames need no reordering here, because basis already puts the joint's axis in the first
// column.
void* cone_joint::make_constraint(void* a, void* b, const void* frame_a, const void* frame_b) const {
    // Bullet twists about the frames' first axis and swings about the third (span 1) and second (span 2).
    auto* c = new btConeTwistConstraint(*static_cast<btRigidBody*>(a), *static_cast<btRigidBody*>(b),
                                        *static_cast<const btTransform*>(frame_a),
                                        *static_cast<const btTransform*>(frame_b));
    c->setLimit(swing_limit * degrees_to_radians, swing_limit_2 * degrees_to_radians,
                twist_limit * degrees_to_radians);
    return c;
}

void cone_joint::set_limits(float swing, float swing_2, float twist) {
    swing_limit = swing;
    swing_limit_2 = swing_2;
    twist_limit = twist;
    if (auto* c = static_cast<btConeTwistConstraint*>(constraint())) {
        c->setLimit(swing_limit * degrees_to_radians, swing_limit_2 * degrees_to_radians,
                    twist_limit * degrees_to_radians);
        limits_changed();
    }
}

namespace {

// A template, so that the shared base fields are registered on the concrete joint type. Returning
// the registrar lets the type's own fields follow in the same chain.
template <class T>
Registrar<T>& joint_fields(Registrar<T>& r) {
    return r.HC_FIELD(connected_body)
        .HC_FIELD(anchor)
        .HC_FIELD(axis)
        .HC_FIELD(secondary_axis)
        .HC_FIELD(enable_collision);
}

}  // namespace

void register_joints() {
    auto h = register_component<hinge_joint>("hinge_joint");
    joint_fields(h).HC_FIELD(min_angle).HC_FIELD(max_angle);
    auto c = register_component<cone_joint>("cone_joint");
    joint_fields(c).HC_FIELD(swing_limit).HC_FIELD(swing_limit_2).HC_FIELD(twist_limit);
}

}  // namespace engine
