/*
 * Keeps a world's collider and body components mirrored in a physics::PhysicsWorld and carries the
 * results back. In the physics phase run() pushes outside changes in, steps the simulation, writes
 * dynamic poses to the objects and then calls the components' trigger and collision steps.
 * attach() and detach() bring a collider in and out, either as part of the nearest body above it
 * or on a static body of its own, and register_body() and unregister_body() move whole groups
 * between the two. The applied_, written_ and seen_version_ values on the components remember what
 * the simulation was last given, so unchanged ones cost little. Component steps may attach or
 * detach colliders during delivery, so the order of flag changes in detach() and deliver()
 * matters.
 */
#include "engine/physics/physics_system.hpp"

#include <algorithm>

#include "engine/core/installers.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/layer_collision.hpp"
#include "engine/physics/primitive_colliders.hpp"

namespace engine {

namespace {

// Largest difference per axis, in world units, at which two positions still count as the same.
constexpr float pose_tolerance = 1e-5f;

// Collider ids are the components' slots, which the world never hands out twice.
physics::ColliderId id_of(const Component& c) {
    // The slot index fills the upper 32 bits and the generation the lower: index 3, generation 2
    // gives 0x0000000300000002. Sorting by id therefore sorts by slot index first.
    const SlotId s = c.slot();
    return (static_cast<physics::ColliderId>(s.index) << 32) | s.generation;
}

// Exact inverse of id_of(), so an id coming out of the simulation leads back to its component.
SlotId slot_of(physics::ColliderId id) {
    return SlotId{static_cast<uint32_t>(id >> 32), static_cast<uint32_t>(id & 0xffffffffu)};
}

// Layers become bit positions in 32-bit masks, so the value is kept within 0..31: layer 40 counts
// as 31 and -1 as 0.
int layer_of(const GameObject& o) {
    return std::clamp(o.layer(), 0, physics::layer_count - 1);
}

bool near(Vec3 a, Vec3 b) {
    return glm::all(glm::lessThanEqual(glm::abs(a - b), Vec3(pose_tolerance)));
}
bool near(Quat a, Quat b) {
    // q and -q are the same rotation, so the sign of the dot product is ignored.
    return std::abs(glm::dot(a, b)) >= 1.0f - pose_tolerance * pose_tolerance;
}

// The collider's object relative to its body's object.
void local_pose(const GameObject& part, const GameObject& owner, Vec3& position, Quat& rotation) {
    // For a unit quaternion the conjugate is the inverse. Scale is not divided out: an unrotated
    // owner at x = 1 and a part at x = 3 give an offset of 2 whatever the owner's scale, because
    // the shape receives the scale separately.
    const Quat inv = glm::conjugate(owner.rotation());
    position = inv * (part.position() - owner.position());
    rotation = glm::normalize(inv * part.rotation());
}

void send_trigger(GameObject& o, bool enter, Collider& other) {
    if (o.destroyed()) return;
    // By index: a step may add or remove components of this object.
    for (std::size_t i = 0; i < o.components().size(); ++i) {
        Component* c = o.components()[i];
        if (c->destroyed()) continue;
        const TriggerFn fn = enter ? c->type().steps.on_trigger_enter : c->type().steps.on_trigger_exit;
        if (fn) fn(c, other);
    }
}

void send_collision(GameObject& o, const Collision& collision) {
    if (o.destroyed()) return;
    for (std::size_t i = 0; i < o.components().size(); ++i) {
        Component* c = o.components()[i];
        if (c->destroyed()) continue;
        if (const CollisionFn fn = c->type().steps.on_collision_enter) fn(c, collision);
    }
}

}  // namespace

GameObject* RaycastHit::game_object() const {
    return collider ? &collider->game_object() : nullptr;
}
body* RaycastHit::rigidbody() const {
    return collider ? collider->attached_body() : nullptr;
}

PhysicsSystem::PhysicsSystem(World& world) : world_(world) {
    world_.add_system(Phase::physics, this);
}

PhysicsSystem::~PhysicsSystem() {
    world_.remove_system(this);
}

// Yields null once the component is gone, which the delivery loops check. The cast relies on ids
// in the simulation having been made from a Collider's slot, as attach() does.
Collider* PhysicsSystem::collider_of(physics::ColliderId id) const {
    return static_cast<Collider*>(world_.component_at(slot_of(id)));
}

// Walks from the collider's own object up through its parents, so the nearest enabled body wins
// over one further up. Null means that the collider stands alone and gets a static body.
body* PhysicsSystem::body_for(const Collider& c) const {
    const TypeInfo& body_type = Registry::instance().type_of<body>();
    for (const GameObject* o = &c.game_object(); o; o = o->parent())
        for (Component* comp : o->components())
            if (&comp->type() == &body_type && !comp->destroyed() && comp->enabled())
                return static_cast<body*>(comp);
    return nullptr;
}

// Builds the description and at the same time records it in the applied_ fields, so
// update_collider() later compares against exactly what was handed over. The id must already be
// set.
physics::ColliderDesc PhysicsSystem::describe(Collider& c, const body* owner) {
    GameObject& o = c.game_object();
    physics::ColliderDesc d;
    d.id = c.id_;
    d.shape = c.shape();
    d.shape.scale = o.lossy_scale();
    d.trigger = c.trigger;
    d.layer = layer_of(o);
    // Without an owner the local pose stays at identity, since the collider's static body then
    // sits at the object's own pose.
    if (owner) local_pose(o, owner->game_object(), d.local_position, d.local_rotation);
    c.applied_shape_ = d.shape;
    c.applied_trigger_ = d.trigger;
    c.applied_layer_ = d.layer;
    c.applied_local_position_ = d.local_position;
    c.applied_local_rotation_ = d.local_rotation;
    c.seen_version_ = o.transform_version();
    c.moved_ = false;
    c.seen_unwatched_ = world_.unwatched_changes();
    return d;
}

void PhysicsSystem::attach(Collider& c) {
    if (c.attached_ || !c.is_active_and_enabled()) return;
    c.id_ = id_of(c);
    body* owner = body_for(c);
    // Registering the body attaches the eligible colliders below it, usually this one too. Going
    // on after that would add it a second time.
    if (owner && !owner->in_simulation()) {
        register_body(*owner);
        if (c.attached_) return;  // the body took it in
    }
    const physics::ColliderDesc d = describe(c, owner);
    c.watch(true);
    if (owner) {
        sim_.add_collider(owner->id_, d);
        owner->colliders_.push_back(&c);
    } else {
        // The simulation has no collider without a body, so a lone one gets a fixed body that is
        // created and destroyed with it.
        physics::BodyDesc fixed;
        fixed.kind = physics::BodyKind::static_body;
        fixed.position = c.game_object().position();
        fixed.rotation = c.game_object().rotation();
        c.static_body_ = sim_.create_body(fixed, d);
    }
    c.owner_ = owner;
    c.attached_ = true;
    c.needs_attach_ = false;
}

void PhysicsSystem::detach(Collider& c, bool report) {
    if (!c.attached_) return;
    // Cleared before any exit is reported: a component step that detaches this collider again
    // finds nothing left to do.
    c.attached_ = false;
    c.watch(false);
    if (c.owner_) {
        auto& list = c.owner_->colliders_;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
        sim_.remove_collider(c.id_);
    } else {
        sim_.destroy_body(c.static_body_);
        c.static_body_ = {};
    }
    // The exits still go to the body's object too, so the owner is forgotten only afterwards.
    if (report) {
        report_exits(c.id_);
    } else {
        // Taking the pending exits and dropping them keeps the next step from reporting them;
        // callers use this when the collider is only changing bodies.
        std::vector<physics::TriggerPair> dropped;
        sim_.take_pending_exits(c.id_, dropped);
    }
    c.owner_ = nullptr;
}

void PhysicsSystem::report_exits(physics::ColliderId id) {
    std::vector<physics::TriggerPair> exits;
    sim_.take_pending_exits(id, exits);
    // With enters (1,2), (1,5), (3,4) and a step for (1,2) that removes collider 5, the pair (1,5)
    // is still undelivered: its exit is skipped here, and deliver() later skips its enter because
    // 5 is no longer attached. The binary search needs the enters sorted.
    for (const physics::TriggerPair& pair : exits) {
        // An overlap whose enter is still waiting in this step's list was never reported: no exit either.
        if (std::binary_search(undelivered_enters_.begin(), undelivered_enters_.end(), pair)) continue;
        Collider* t = collider_of(pair.trigger);
        Collider* o = collider_of(pair.other);
        if (!t || !o) continue;
        for_each_receiver(*t, [&](GameObject& g) { send_trigger(g, false, *o); });
        for_each_receiver(*o, [&](GameObject& g) { send_trigger(g, false, *t); });
    }
}

void PhysicsSystem::register_body(body& b) {
    if (b.in_simulation() || !b.is_active_and_enabled()) return;
    GameObject& o = b.game_object();
    b.system_ = this;
    // Fields not set here, such as the angular drag, keep BodyDesc's defaults.
    physics::BodyDesc d;
    d.kind = b.kinematic ? physics::BodyKind::kinematic : physics::BodyKind::dynamic;
    d.position = o.position();
    d.rotation = o.rotation();
    d.mass = b.mass;
    d.drag = b.drag;
    d.use_gravity = b.use_gravity;
    d.freeze_rotation = b.freeze_rotation;
    b.id_ = sim_.create_body(d);
    // These copies record what the simulation now holds, and the written pose lets write_back()
    // tell whether a step has moved the body.
    b.applied_mass_ = b.mass;
    b.applied_drag_ = b.drag;
    b.applied_kinematic_ = b.kinematic;
    b.applied_use_gravity_ = b.use_gravity;
    b.applied_freeze_rotation_ = b.freeze_rotation;
    b.seen_version_ = o.transform_version();
    b.written_position_ = d.position;
    b.written_rotation_ = d.rotation;

    // Colliders below that were static or belonged to a body further up now move with this one.
    std::vector<Collider*> below;
    o.get_components_in_children<Collider>(below);
    for (Collider* c : below) {
        // A collider with another enabled body nearer to it stays with that one. For the rest,
        // attach() does nothing when they already belong to this body.
        if (c->destroyed() || !c->is_active_and_enabled() || body_for(*c) != &b) continue;
        if (c->attached_ && c->owner_ != &b) detach(*c, false);
        attach(*c);
    }
}

void PhysicsSystem::unregister_body(body& b) {
    if (!b.in_simulation()) return;
    // A copy, because detach() erases from the body's own list while this loop runs.
    const std::vector<Collider*> parts = b.colliders_;
    for (Collider* c : parts) {
        detach(*c, true);
        // Marks the part for push_all(), which attaches it again to a body further up or as a
        // static collider.
        c->needs_attach_ = true;
    }
    sim_.destroy_body(b.id_);
    b.id_ = {};
    b.colliders_.clear();
}

// Hands the simulation a collider's shape (at `scale`) and trigger flag when they differ from what it
// was last given.
void PhysicsSystem::apply_shape_and_trigger(Collider& c, Vec3 scale) {
    // Compared first because a new shape makes the simulation rebuild the whole body. The scale
    // comes from the caller, so an unmoved collider's object need not be read.
    physics::Shape s = c.shape();
    s.scale = scale;
    if (!(s == c.applied_shape_)) {
        sim_.set_collider_shape(c.id_, s);
        c.applied_shape_ = s;
    }
    if (c.trigger != c.applied_trigger_) {
        sim_.set_collider_trigger(c.id_, c.trigger);
        c.applied_trigger_ = c.trigger;
    }
}

void PhysicsSystem::update_collider(Collider& c) {
    if (!c.moved_ && c.watching_ && c.seen_unwatched_ == world_.unwatched_changes()) {
        // Not moved, and no layer set or turning begun or ended anywhere since it last looked: only its own
        // fields can have changed, and its object (one of thousands allocated apart) is not read.
        apply_shape_and_trigger(c, c.applied_shape_.scale);
        return;
    }
    c.moved_ = false;
    c.seen_unwatched_ = world_.unwatched_changes();
    GameObject& o = c.game_object();
    const uint32_t version = o.transform_version();
    const bool moved = version != c.seen_version_;
    apply_shape_and_trigger(c, moved ? o.lossy_scale() : c.applied_shape_.scale);
    // Checked before the early return below, since a layer can change without the object moving.
    const int layer = layer_of(o);
    if (layer != c.applied_layer_) {
        sim_.set_collider_layer(c.id_, layer);
        c.applied_layer_ = layer;
    }
    if (!moved) return;
    c.seen_version_ = version;
    // Moved under another body (or out from under one): it now belongs there.
    if (body_for(c) != c.owner_) {
        detach(c, false);
        attach(c);
        return;
    }
    if (!c.owner_) {
        sim_.set_pose(c.static_body_, o.position(), o.rotation());
        return;
    }
    Vec3 p;
    Quat q;
    local_pose(o, c.owner_->game_object(), p, q);
    // When a body moves, its parts' versions change as well although they kept their place on it.
    // If both shift by 5 along x, the local offset is the same up to rounding and no update is
    // sent.
    if (near(p, c.applied_local_position_) && near(q, c.applied_local_rotation_)) return;
    sim_.set_collider_local_pose(c.id_, p, q);
    c.applied_local_position_ = p;
    c.applied_local_rotation_ = q;
}

// Bodies go first: local poses are measured against them, and parts released by unregister_body()
// are then attached again in the same pass.
void PhysicsSystem::push_all() {
    for (Component* comp : world_.components_of<body>()) {
        auto* b = static_cast<body*>(comp);
        if (!b->in_simulation()) continue;
        if (!b->is_active_and_enabled()) {
            unregister_body(*b);
            continue;
        }
        b->push_fields();
        GameObject& o = b->game_object();
        const uint32_t version = o.transform_version();
        if (version == b->seen_version_) continue;
        b->seen_version_ = version;
        b->written_position_ = o.position();
        b->written_rotation_ = o.rotation();
        // A kinematic body is moved so that the step gives it a velocity to push others with; a
        // dynamic one is simply placed.
        if (b->kinematic)
            sim_.move_kinematic(b->id_, b->written_position_, b->written_rotation_);
        else
            sim_.set_pose(b->id_, b->written_position_, b->written_rotation_);
    }
    auto colliders = [this](const std::vector<Component*>& list) {
        for (Component* comp : list) {
            auto* c = static_cast<Collider*>(comp);
            if (c->needs_attach_ && c->is_active_and_enabled()) attach(*c);
            if (c->attached_) update_collider(*c);
        }
    };
    // The lists are kept per component type, so a new collider type needs a call of its own here.
    colliders(world_.components_of<box_collider>());
    colliders(world_.components_of<sphere_collider>());
    colliders(world_.components_of<capsule_collider>());
}

void PhysicsSystem::write_back() {
    for (Component* comp : world_.components_of<body>()) {
        auto* b = static_cast<body*>(comp);
        if (!b->in_simulation() || sim_.kind(b->id_) != physics::BodyKind::dynamic) continue;
        const Vec3 p = sim_.position(b->id_);
        const Quat q = sim_.rotation(b->id_);
        // A body at rest reads back exactly the pose written last time, so its object is left
        // alone and its transform version does not change.
        if (p == b->written_position_ && q == b->written_rotation_) continue;
        GameObject& o = b->game_object();
        o.set_position_and_rotation(p, q);
        b->written_position_ = p;
        b->written_rotation_ = q;
        // Its own write is no move from outside, for the body and for the parts that ride on it.
        b->seen_version_ = o.transform_version();
        for (Collider* c : b->colliders_) {
            c->seen_version_ = c->game_object().transform_version();
            c->moved_ = false;
        }
    }
}

// Calls fn for the collider's object and then for its body's object, once if they are the same.
// Both are looked up before the first call, so a step that detaches the collider does not change
// who is told.
template <class Fn>
void PhysicsSystem::for_each_receiver(Collider& c, Fn&& fn) {
    GameObject& own = c.game_object();
    GameObject* of_body = c.owner_ ? &c.owner_->game_object() : nullptr;
    fn(own);
    if (of_body && of_body != &own) fn(*of_body);
}

// Enters go out first, then exits, then contacts. The lists belong to the simulation and are
// refilled by its step(), so component steps may add or remove colliders here but must not step
// the simulation.
void PhysicsSystem::deliver() {
    const auto enters = sim_.trigger_enters();
    for (std::size_t i = 0; i < enters.size(); ++i) {
        // The current pair already counts as delivered: if one of its steps removes a collider,
        // the matching exit is reported.
        undelivered_enters_ = enters.subspan(i + 1);
        Collider* t = collider_of(enters[i].trigger);
        Collider* o = collider_of(enters[i].other);
        // An earlier step in this loop may have removed or detached either collider.
        if (!t || !o || !t->attached_ || !o->attached_) continue;
        for_each_receiver(*t, [&](GameObject& g) { send_trigger(g, true, *o); });
        for_each_receiver(*o, [&](GameObject& g) { send_trigger(g, true, *t); });
    }
    // Outside this loop nothing is waiting, and the span must not outlive the list that the next
    // step refills.
    undelivered_enters_ = {};

    for (const physics::TriggerPair& pair : sim_.trigger_exits()) {
        Collider* t = collider_of(pair.trigger);
        Collider* o = collider_of(pair.other);
        if (!t || !o) continue;
        for_each_receiver(*t, [&](GameObject& g) { send_trigger(g, false, *o); });
        for_each_receiver(*o, [&](GameObject& g) { send_trigger(g, false, *t); });
    }

    for (const physics::ContactEvent& e : sim_.contact_begins()) {
        Collider* a = collider_of(e.a);
        Collider* b = collider_of(e.b);
        if (!a || !b || !a->attached_ || !b->attached_) continue;
        const auto points = sim_.contact_points(e);
        // The world's normals point from b toward a: as a sees them.
        Collision to_a{b, a, -e.relative_velocity, points};
        for_each_receiver(*a, [&](GameObject& g) { send_collision(g, to_a); });
        // The steps called for a may have detached b.
        if (!b->attached_) continue;
        // The simulation's points are read-only, so b's view is built in a buffer that the next
        // contact overwrites.
        flipped_.assign(points.begin(), points.end());
        for (physics::ContactPoint& p : flipped_) p.normal = -p.normal;
        Collision to_b{a, b, e.relative_velocity, flipped_};
        for_each_receiver(*b, [&](GameObject& g) { send_collision(g, to_b); });
    }
}

void PhysicsSystem::run(World&, Phase phase) {
    if (phase != Phase::physics) return;
    push_all();
    sim_.step(world_.time().fixed_delta());
    write_back();
    deliver();
}

std::optional<RaycastHit> PhysicsSystem::raycast(Vec3 origin, Vec3 direction, float max_distance,
                                                 physics::QueryFilter filter) {
    const auto hit = sim_.raycast(origin, direction, max_distance, filter);
    if (!hit) return std::nullopt;
    return RaycastHit{collider_of(hit->collider), hit->point, hit->normal, hit->distance};
}

void PhysicsSystem::raycast_all(Vec3 origin, Vec3 direction, float max_distance, std::vector<RaycastHit>& out,
                                physics::QueryFilter filter) {
    // hits_ is scratch shared by the queries; the order the simulation sorted the hits in carries
    // over to out.
    sim_.raycast_all(origin, direction, max_distance, hits_, filter);
    out.clear();
    for (const physics::Hit& h : hits_)
        out.push_back(RaycastHit{collider_of(h.collider), h.point, h.normal, h.distance});
}

void PhysicsSystem::overlap_sphere(Vec3 center, float radius, std::vector<Collider*>& out,
                                   physics::QueryFilter filter) {
    sim_.overlap_sphere(center, radius, hits_, filter);
    out.clear();
    for (const physics::Hit& h : hits_) out.push_back(collider_of(h.collider));
}

std::size_t PhysicsSystem::overlap_sphere(Vec3 center, float radius, std::span<Collider*> out,
                                          physics::QueryFilter filter) {
    // Grown when too short, so repeated calls with the same buffer size need no new storage.
    // Entries of out past the returned count are left as they were.
    if (hits_.size() < out.size()) hits_.resize(out.size());
    const std::size_t n =
        sim_.overlap_sphere(center, radius, std::span<physics::Hit>(hits_.data(), out.size()), filter);
    for (std::size_t i = 0; i < n; ++i) out[i] = collider_of(hits_[i].collider);
    return n;
}

void register_physics_components() {
    register_body();
    register_box_collider();
    register_sphere_collider();
    register_capsule_collider();
    register_layer_collision();
    add_world_installer("physics", [](World& world) { world.emplace_service<PhysicsSystem>(world); });
}

}  // namespace engine
