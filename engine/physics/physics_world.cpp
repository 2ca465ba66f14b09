/*
 * Runs rigid bodies and colliders on Bullet behind ids of its own. A body's enabled solid
 * colliders form one compound shape on its btRigidBody, while an enabled trigger gets a collision
 * object of its own that is moved along by hand. Edits that change shapes or flags follow one
 * pattern: detach() the body from the world, change the records, and attach() it, which rebuilds
 * its shapes from them. step() applies drag, runs Bullet once and turns its contact manifolds into
 * enter, exit and contact lists that stay until the next step. Queries find candidates in Bullet's
 * broadphase and then test exact shapes, sorting hits or breaking ties by id so that results do
 * not depend on tree order. Public methods first call join_fixed(), except the create_body() that
 * takes a collider, which lets fixed bodies gather into a batch.
 */
#include "engine/physics/physics_world.hpp"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <type_traits>

#include "engine/physics/detail/bullet_math.hpp"
#include "engine/physics/detail/bullet_shape.hpp"
#include "engine/physics/detail/pair_set.hpp"
#include "engine/physics/detail/shape_geometry.hpp"

namespace engine::physics {

using detail::IdPair;
using detail::to_bt;
using detail::to_glm;

namespace {

// Bullet takes a mass of zero to mean immovable, so a dynamic body's mass is kept above it.
constexpr float min_mass = 1e-7f;
// Queries reach at most this far, so the broadphase gets a finite segment.
constexpr float max_query_distance = 1e6f;
// Bullet lets a body fall asleep once it has stayed below both of these speeds for a while.
constexpr float sleep_linear_speed = 0.1f;
constexpr float sleep_angular_speed = 0.1f;
constexpr float default_friction = 0.6f;

struct BodyRec;
struct ColliderRec;

// What a Bullet collision object stands for: a body's solid shape, or one trigger collider.
struct ObjectTag {
    // Set for trigger objects too: the body that the trigger belongs to.
    BodyRec* body = nullptr;
    // Null on the object that stands for the body's solid shape.
    ColliderRec* trigger = nullptr;
    LayerMask layers = 0;  // layers of the enabled colliders the object carries
};

// One collider's description and the Bullet objects made from it. Bullet keeps raw pointers to
// this record and to its tag, so it must stay at one address: the map in Impl owns it through a
// unique_ptr and bodies merely point to it.
struct ColliderRec {
    ColliderDesc desc;
    BodyRec* body = nullptr;
    // Reached through the record because the child-pair callback is a plain function with no world
    // to ask.
    const CollisionMatrix* matrix = nullptr;
    detail::ScaledShape scaled;
    // Members are destroyed in reverse order, so the trigger object goes before the compound it
    // uses, and the compound before its child shape.
    std::unique_ptr<btConvexShape> shape;
    std::unique_ptr<btCompoundShape> trigger_shape;
    std::unique_ptr<btCollisionObject> trigger_object;
    ObjectTag trigger_tag;
    int child_index = -1;  // in the body's compound, for an enabled solid collider
};

// One body and its btRigidBody. The rigid body's user pointer is the address of tag, so this
// record must not move either.
struct BodyRec {
    BodyId id;
    BodyKind kind = BodyKind::dynamic;
    float mass = 1.0f;
    float drag = 0.0f;
    float angular_drag = 0.0f;
    bool use_gravity = true;
    bool freeze_rotation = false;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rigid;
    ObjectTag tag;
    std::vector<ColliderRec*> colliders;  // by id
    // Contact events need the speeds from before the solver changed them, which Bullet no longer
    // has after the step.
    glm::vec3 step_velocity{0.0f};        // linear velocity as the last step began
    bool in_world = false;
};

// Dereferenced without a check by the pair filter, the queries and the event pass, so an object
// has to have its tag set before it enters the world.
const ObjectTag& tag_of(const btCollisionObject* object) {
    return *static_cast<const ObjectTag*>(object->getUserPointer());
}

// Callers may pass a rotation that is not quite unit length, so it is normalised before it becomes
// a matrix.
btTransform local_transform(const ColliderDesc& desc) {
    return to_bt(desc.local_position, glm::normalize(desc.local_rotation));
}

bool is_static(const BodyRec& body) {
    return body.kind == BodyKind::static_body;
}

// Pairs of objects that may meet at all; the layers of single colliders are checked per child below.
struct PairFilter final : btOverlapFilterCallback {
    const CollisionMatrix* matrix = nullptr;

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const ObjectTag& t0 = tag_of(o0);
        const ObjectTag& t1 = tag_of(o1);
        // A body's triggers never meet its own solid shape or one another.
        if (t0.body == t1.body) return false;
        const BodyKind k0 = t0.body->kind;
        const BodyKind k1 = t1.body->kind;
        // Holds for triggers as well: a static trigger does not notice static colliders.
        if (k0 == BodyKind::static_body && k1 == BodyKind::static_body) return false;
        const bool any_trigger = t0.trigger != nullptr || t1.trigger != nullptr;
        // Two bodies that forces cannot move, such as a kinematic one and a static one, have no
        // contact to solve. They are paired just when a trigger is involved.
        if (k0 != BodyKind::dynamic && k1 != BodyKind::dynamic && !any_trigger) return false;
        // One allowed combination of layers is enough here, because an object may carry colliders
        // of several layers.
        return (matrix->partners(t0.layers) & t1.layers) != 0;
    }
};

// Every collision object carries compound shapes whose children are single colliders, so this sees
// each pair of colliders before it is tested.
bool collider_pair_allowed(const btCollisionShape* a, const btCollisionShape* b) {
    // If a body has solids on layers 2 and 5 and meets one on layer 7 that collides with 5 but not
    // with 2, the broadphase lets the pair of objects through and this rejects the child on layer
    // 2. Shapes without a record are let through.
    const auto* ca = static_cast<const ColliderRec*>(a->getUserPointer());
    const auto* cb = static_cast<const ColliderRec*>(b->getUserPointer());
    if (ca == nullptr || cb == nullptr) return true;
    return ca->matrix->collides(ca->desc.layer, cb->desc.layer);
}

// Adapts a callable to Bullet's ray callback. It is held by reference and must outlive the walk;
// returning true keeps the walk going.
template <class Visit>
struct RayVisitor final : btBroadphaseRayCallback {
    Visit& visit;
    explicit RayVisitor(Visit& v) : visit(v) {}
    bool process(const btBroadphaseProxy* proxy) override {
        visit(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

// The same adapter for box queries: a leaf of the tree carries a broadphase proxy, whose client
// object is the collision object.
template <class Visit>
struct LeafVisitor final : btDbvt::ICollide {
    Visit& visit;
    explicit LeafVisitor(Visit& v) : visit(v) {}
    void Process(const btDbvtNode* leaf) override {
        const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
        visit(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
};

bool by_collider_id(const Hit& a, const Hit& b) {
    return a.collider < b.collider;
}

// Bullet keeps pools of contact manifolds and collision algorithms and takes more from the heap
// once they run out. Its default of 4,096 each is about 4.4 MB made at start-up; playing every level,
// the busiest moment held about 120 manifolds over 220 pairs.
btDefaultCollisionConstructionInfo pool_sizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
}

}  // namespace

// Everything behind the public class. Member order matters: the Bullet world keeps pointers to the
// configuration, dispatcher, broadphase and solver, so they are built before it and destroyed
// after it, while the body and collider records are destroyed before it.
struct PhysicsWorld::Impl {
    CollisionMatrix matrix;
    PairFilter filter;
    btDefaultCollisionConfiguration config{pool_sizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Shared by bodies that have no solid collider, since a Bullet body needs some shape.
    btEmptyShape empty_shape;

    std::vector<std::unique_ptr<BodyRec>> bodies;  // slot = BodyId::index
    // Counts how often each slot has been used. It is raised before an id is made, so the first
    // body in a slot gets generation 1 and 0 stays free to mean no body.
    std::vector<std::uint32_t> generations;
    std::vector<std::uint32_t> free_slots;
    std::size_t live_bodies = 0;
    std::map<ColliderId, std::unique_ptr<ColliderRec>> colliders;

    // Pairs known to overlap or touch as of the last step. Comparing them with the newly found
    // ones is what yields enters, exits and contact begins.
    detail::PairSet triggers;
    detail::PairSet contacts;
    // Exits caused by edits between steps. They wait here until the next step reports them or
    // take_pending_exits() collects them.
    std::vector<IdPair> pending_exits;
    std::uint64_t steps = 0;

    std::vector<TriggerPair> enters;
    std::vector<TriggerPair> exits;
    std::vector<ContactEvent> begins;
    std::vector<ContactPoint> points;

    // Step scratch, kept to reuse its storage.
    std::vector<IdPair> found_triggers;
    std::vector<IdPair> found_contacts;
    std::vector<IdPair> began;
    std::vector<IdPair> ended;
    struct Touch {
        IdPair pair;
        std::uint32_t order = 0;  // keeps each pair's points in the order found
        ContactPoint point;
        bool operator<(const Touch& o) const { return pair != o.pair ? pair < o.pair : order < o.order; }
    };
    std::vector<Touch> touches;
    // Mutable so that const queries can reuse it, which also means that two queries on one world
    // must not overlap in time or be nested.
    mutable btAlignedObjectArray<const btDbvtNode*> query_stack;

    Impl() {
        filter.matrix = &matrix;
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        // These two hooks are globals in Bullet, shared by all worlds in the process. That is why
        // the callback finds its matrix through the collider records and not through this Impl.
        gCompoundCompoundChildShapePairCallback = collider_pair_allowed;
        gCompoundChildShapePairCallback = collider_pair_allowed;
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        // Bullet now refreshes the bounds of active objects only, so code that moves an object by
        // hand calls update_aabb() itself.
        world.setForceUpdateAllAabbs(false);
    }

    // The body records are destroyed before the Bullet world is, so their objects are taken out of
    // it first. Bodies still waiting to join are not in it and are skipped by detach().
    ~Impl() {
        for (auto& body : bodies)
            if (body) detach(*body);
    }

    BodyRec* find(BodyId id) const {
        if (!id.valid() || id.index >= bodies.size()) return nullptr;
        BodyRec* body = bodies[id.index].get();
        // The full id is compared, generation included: after slot 4 is freed and reused,
        // BodyId{4, 1} no longer matches the new body BodyId{4, 2}.
        return body && body->id == id ? body : nullptr;
    }

    ColliderRec* find(ColliderId id) const {
        auto it = colliders.find(id);
        return it == colliders.end() ? nullptr : it->second.get();
    }

    btTransform body_transform(const BodyRec& body) const { return body.rigid->getWorldTransform(); }

    void update_aabb(btCollisionObject* object) {
        // An object outside the world has no broadphase handle, and its bounds are computed when
        // it is added.
        if (object->getBroadphaseHandle()) world.updateSingleAabb(object);
    }

    // Bodies resting on or touching `object` lose their support when it goes or moves.
    void wake_touching(const btCollisionObject* object) {
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            // A manifold without points just means that the bounding boxes are near each other,
            // which supports nothing.
            if (m->getNumContacts() == 0) continue;
            if (m->getBody0() == object) const_cast<btCollisionObject*>(m->getBody1())->activate();
            if (m->getBody1() == object) const_cast<btCollisionObject*>(m->getBody0())->activate();
        }
    }

    // Sleeping bodies do not test against objects that appear beside them unless woken.
    void wake_overlapping(btCollisionObject* object) {
        if (!object->getBroadphaseHandle()) return;
        btVector3 lo, hi;
        // Uses the object's current transform and shape, so call this after it has been placed.
        object->getCollisionShape()->getAabb(object->getWorldTransform(), lo, hi);
        for_each_in_box(lo, hi, [](const btCollisionObject* other) {
            if (other->getActivationState() == ISLAND_SLEEPING && !other->isStaticOrKinematicObject())
                other->activate();
        });
    }

    // The broadphase's own box query builds a fresh stack per call; this one reuses ours.
    template <class Visit>
    void for_each_in_box(const btVector3& lo, const btVector3& hi, Visit&& visit) const {
        LeafVisitor<std::remove_reference_t<Visit>> leaves(visit);
        const btDbvtVolume bounds = btDbvtVolume::FromMM(lo, hi);
        // Bullet's broadphase keeps two trees, one for objects that moved lately and one for those
        // that have settled; both have to be searched.
        for (const btDbvt& tree : broadphase.m_sets)
            tree.collideTVNoStackAlloc(tree.m_root, bounds, query_stack, leaves);
    }

    void for_each_object(BodyRec& body, auto&& fn) {
        // The solid object comes first, then the triggers that are enabled.
        fn(static_cast<btCollisionObject*>(body.rigid.get()));
        for (ColliderRec* c : body.colliders)
            if (c->trigger_object && c->desc.enabled) fn(c->trigger_object.get());
    }

    // Triggers are separate collision objects that Bullet does not carry along with the body, so
    // they are put in place again whenever the body moves.
    void sync_triggers(BodyRec& body) {
        const btTransform base = body_transform(body);
        for (ColliderRec* c : body.colliders) {
            if (!c->trigger_object || !c->desc.enabled) continue;
            c->trigger_object->setWorldTransform(base * local_transform(c->desc));
            c->trigger_object->setInterpolationWorldTransform(c->trigger_object->getWorldTransform());
            update_aabb(c->trigger_object.get());
        }
    }

    // Takes the body and its triggers out of the world but keeps the records. Change a collider's
    // enabled flag after this call and not before, since the waking pass skips disabled triggers.
    void detach(BodyRec& body) {
        if (!body.in_world) return;
        // Comes before the removal, because removing an object also discards the manifolds that
        // tell what touched it.
        for_each_object(body, [this](btCollisionObject* o) { wake_touching(o); });
        for (ColliderRec* c : body.colliders)
            if (c->trigger_object && c->trigger_object->getBroadphaseHandle())
                world.removeCollisionObject(c->trigger_object.get());
        world.removeRigidBody(body.rigid.get());
        body.in_world = false;
    }

    // Rebuilds the body's shapes from its colliders and puts everything back into the world.
    // `wake_others` false: the caller knows no body is asleep, so none needs waking.
    void attach(BodyRec& body, bool wake_others = true) {
        // The body must be out of the world here: its rigid body still refers to the old compound
        // until the new shape is set further down.
        body.compound = std::make_unique<btCompoundShape>();
        body.tag.layers = 0;
        for (ColliderRec* c : body.colliders) {
            c->scaled = detail::scale_shape(c->desc.shape);
            c->shape = detail::make_bullet_shape(c->scaled);
            // Lets collider_pair_allowed() and child_collider() get from a Bullet child shape back
            // to its record.
            c->shape->setUserPointer(c);
            c->trigger_object.reset();
            c->trigger_shape.reset();
            c->child_index = -1;
            if (!c->desc.enabled) continue;
            // The shape's own centre offset, already scaled; Bullet's shapes are centred on their
            // origin.
            const btTransform centre(btQuaternion::getIdentity(), to_bt(c->scaled.center));
            if (c->desc.trigger) {
                c->trigger_shape = std::make_unique<btCompoundShape>();
                c->trigger_shape->addChildShape(centre, c->shape.get());
                c->trigger_object = std::make_unique<btCollisionObject>();
                c->trigger_object->setCollisionShape(c->trigger_shape.get());
                c->trigger_tag = ObjectTag{&body, c, 1u << c->desc.layer};
                c->trigger_object->setUserPointer(&c->trigger_tag);
                // Overlaps are still detected and produce manifolds, but the solver pushes nothing
                // apart.
                int flags = btCollisionObject::CF_NO_CONTACT_RESPONSE;
                flags |= is_static(body) ? btCollisionObject::CF_STATIC_OBJECT
                                         : btCollisionObject::CF_KINEMATIC_OBJECT;
                // Bullet skips a pair when both objects are inactive. Keeping the triggers of
                // moving bodies awake means that their overlaps with sleeping bodies are still
                // tested.
                c->trigger_object->setCollisionFlags(flags);
                c->trigger_object->forceActivationState(is_static(body) ? ISLAND_SLEEPING
                                                                        : DISABLE_DEACTIVATION);
            } else {
                // The index the child is about to get. Colliders in the order solid, trigger,
                // solid end up with 0, -1 and 1.
                c->child_index = body.compound->getNumChildShapes();
                body.compound->addChildShape(local_transform(c->desc) * centre, c->shape.get());
                // One bit per layer: solids on layers 2 and 5 give 0x24.
                body.tag.layers |= 1u << c->desc.layer;
            }
        }
        btRigidBody& rb = *body.rigid;
        rb.setCollisionShape(body.compound->getNumChildShapes() > 0
                                 ? static_cast<btCollisionShape*>(body.compound.get())
                                 : &empty_shape);
        // Needs the finished compound for the inertia, and has to run before the body enters the
        // world because it changes the static and kinematic flags.
        apply_motion(body);
        // Bullet's own groups admit everything, which leaves the decision to PairFilter.
        world.addRigidBody(&rb, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
        if (is_static(body)) rb.forceActivationState(ISLAND_SLEEPING);
        for (ColliderRec* c : body.colliders)
            if (c->trigger_object)
                world.addCollisionObject(c->trigger_object.get(), btBroadphaseProxy::AllFilter,
                                         btBroadphaseProxy::AllFilter);
        body.in_world = true;
        // New trigger objects start at the identity pose; this moves them to the body. It follows
        // their insertion because refreshing bounds needs a broadphase handle.
        sync_triggers(body);
        update_aabb(&rb);
        // Last, when shapes and bounds are final, so the search covers the space the body really
        // takes up.
        if (wake_others) for_each_object(body, [this](btCollisionObject* o) { wake_overlapping(o); });
    }

    BodyId create_body(const BodyDesc& desc, const ColliderDesc* collider);

    // Fixed bodies made with their collider wait here, out of the world, and join it together
    // before anything else is asked of the world, so nothing can tell they waited. Bullet's
    // broadphase tree never rebalances on insertion: a scene's thousands of fixed colliders added
    // in the file's order (street after street) make it a deep list that every insertion and
    // query walks. Added in a spread order, the tree stays shallow.
    std::vector<BodyRec*> joining;
    void join_fixed();

    // The record of a new collider of `body`, not yet in its list.
    ColliderRec* make_collider(BodyRec& body, const ColliderDesc& desc) {
        auto c = std::make_unique<ColliderRec>();
        c->desc = desc;
        // Kept within 0..31, since the layer is used as a shift count for 32-bit masks.
        c->desc.layer = std::clamp(desc.layer, 0, layer_count - 1);
        c->body = &body;
        c->matrix = &matrix;
        ColliderRec* raw = c.get();
        // The id must be free: emplace() leaves an existing entry alone and would destroy the new
        // record, so callers check for duplicates first.
        colliders.emplace(desc.id, std::move(c));
        return raw;
    }

    // The btRigidBody itself is kept, so a dynamic body holds on to its pose and linear velocity.
    // The stored trigger and contact pairs stay too, so overlaps that survive the rebuild are not
    // reported again.
    void rebuild(BodyRec& body) {
        detach(body);
        attach(body);
    }

    // Mass, inertia, flags and gravity for the body's kind; the body is out of the world.
    void apply_motion(BodyRec& body) {
        btRigidBody& rb = *body.rigid;
        // Both kind flags are cleared first, so a body that changes kind does not keep the old
        // one.
        int flags = rb.getCollisionFlags() &
                    ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
        if (body.kind == BodyKind::dynamic) {
            btVector3 inertia(0, 0, 0);
            const float m = std::max(body.mass, min_mass);
            // Without a solid shape there is nothing to compute inertia from, so a tenth of the
            // mass is used per axis: mass 2 gives 0.2.
            if (body.compound->getNumChildShapes() > 0)
                body.compound->calculateLocalInertia(m, inertia);
            else
                inertia = btVector3(m, m, m) * 0.1f;
            rb.setMassProps(m, inertia);
            // A frozen body keeps its turn: contacts push it but never tip it over.
            rb.setAngularFactor(body.freeze_rotation ? 0.0f : 1.0f);
            // The angular factor blocks new turning but does not remove spin the body already has.
            if (body.freeze_rotation) rb.setAngularVelocity(btVector3(0, 0, 0));
            rb.setCollisionFlags(flags);
            // Bullet's ordinary state setter refuses to leave DISABLE_DEACTIVATION, so a body that
            // was kinematic has to be forced back to the active state.
            if (rb.getActivationState() == DISABLE_DEACTIVATION || rb.getActivationState() == ISLAND_SLEEPING)
                rb.forceActivationState(ACTIVE_TAG);
            rb.activate(true);
        } else {
            // Setting a mass of zero makes Bullet mark the body static by itself. The flags are
            // therefore written afterwards, or a kinematic body would be left static as well.
            rb.setMassProps(0.0f, btVector3(0, 0, 0));
            flags |= body.kind == BodyKind::static_body ? btCollisionObject::CF_STATIC_OBJECT
                                                        : btCollisionObject::CF_KINEMATIC_OBJECT;
            rb.setCollisionFlags(flags);
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
            // A kinematic body must stay awake to be seen moving; a static one is parked as
            // sleeping.
            rb.forceActivationState(body.kind == BodyKind::kinematic ? DISABLE_DEACTIVATION
                                                                     : ISLAND_SLEEPING);
        }
        // Follows the mass, because Bullet stores gravity as a force worked out from the current
        // mass.
        apply_gravity(body);
        rb.updateInertiaTensor();
    }

    void apply_gravity(BodyRec& body) {
        btRigidBody& rb = *body.rigid;
        if (body.use_gravity && body.kind == BodyKind::dynamic) {
            rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(world.getGravity());
        } else {
            // The flag keeps Bullet from handing gravity back when the body is added to the world
            // or the world's gravity changes.
            rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(btVector3(0, 0, 0));
        }
    }

    // Ends every overlap and contact of the collider; trigger exits wait for the next step's events.
    void end_pairs(ColliderId id) {
        triggers.remove_involving(id, &pending_exits);
        // No event tells of a contact ending, so these pairs are simply forgotten.
        contacts.remove_involving(id, nullptr);
    }

    ColliderRec* child_collider(const ObjectTag& tag, int index) const {
        // A trigger object holds a single child, so the index does not matter.
        if (tag.trigger) return tag.trigger;
        // For a solid object the index from the contact point picks the child. The empty shape and
        // an index out of range give null, and the caller drops the point.
        const btCollisionShape* shape = tag.body->rigid->getCollisionShape();
        if (!shape->isCompound()) return nullptr;
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        if (index < 0 || index >= compound->getNumChildShapes()) return nullptr;
        return static_cast<ColliderRec*>(compound->getChildShape(index)->getUserPointer());
    }

    bool passes(const ColliderRec& c, const QueryFilter& f) const {
        if (!c.desc.enabled) return false;
        if (c.desc.trigger && !f.hit_triggers) return false;
        // Tests one bit of the mask: with layers 0x24, layer 5 gives 1 and passes, while layer 3
        // gives 0.
        return (f.layers >> c.desc.layer) & 1u;
    }

    // Built from the body's pose and the description, so queries see a move at once without
    // waiting for a step. It uses the scaled shape that attach() prepared.
    detail::WorldShape world_shape(const ColliderRec& c) const {
        const btTransform t = body_transform(*c.body) * local_transform(c.desc);
        return detail::place_shape(c.scaled, to_glm(t.getOrigin()), to_glm(t.getRotation()));
    }

    // Calls fn(collider) for each collider of the objects the ray's broadphase pass finds.
    template <class Fn>
    void ray_candidates(const glm::vec3& origin, const glm::vec3& dir, float length, const QueryFilter& f,
                        Fn&& fn) const {
        // The broadphase compares bounding boxes, so the callback receives candidates and has to
        // run the exact test itself. One hit on a body's box offers all of its matching solid
        // colliders.
        const btVector3 from = to_bt(origin);
        const btVector3 to = to_bt(origin + dir * length);
        auto visit = [&](const btCollisionObject* object) {
            const ObjectTag& tag = tag_of(object);
            if (tag.trigger) {
                if (passes(*tag.trigger, f)) fn(*tag.trigger);
                return;
            }
            // Triggers are left out here because they are found through their own objects;
            // otherwise they would be offered twice.
            for (ColliderRec* c : tag.body->colliders)
                if (!c->desc.trigger && passes(*c, f)) fn(*c);
        };
        RayVisitor<decltype(visit)> cb(visit);
        // Bullet expects the caller to fill in these fields for its box test. A direction of (0,
        // -1, 0) gives the inverse (large, -1, large) and the signs 0, 1, 0; the large value
        // stands in for dividing by zero.
        for (int i = 0; i < 3; ++i) {
            cb.m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[i];
            cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0.0f;
        }
        cb.m_lambda_max = length;
        const_cast<btDbvtBroadphase&>(broadphase).rayTest(from, to, cb);
    }

    template <class Fn>
    void sphere_candidates(const glm::vec3& center, float radius, const QueryFilter& f, Fn&& fn) const {
        auto visit = [&](const btCollisionObject* object) {
            const ObjectTag& tag = tag_of(object);
            auto test = [&](const ColliderRec& c) {
                if (auto near = detail::overlap_sphere(world_shape(c), center, radius))
                    fn(Hit{c.desc.id, c.body->id, near->point, near->normal, near->distance});
            };
            if (tag.trigger) {
                if (passes(*tag.trigger, f)) test(*tag.trigger);
                return;
            }
            for (ColliderRec* c : tag.body->colliders)
                if (!c->desc.trigger && passes(*c, f)) test(*c);
        };
        // The tree is searched with the cube around the sphere; the exact overlap test then drops
        // what merely lies in the corners.
        const btVector3 r(radius, radius, radius);
        for_each_in_box(to_bt(center) - r, to_bt(center) + r, visit);
    }

    void apply_drag(float dt) {
        for (auto& slot : bodies) {
            BodyRec* body = slot.get();
            if (!body || body->kind != BodyKind::dynamic) continue;
            btRigidBody& rb = *body->rigid;
            // Sleeping bodies are not slowed, but their step velocity is still recorded below.
            if (rb.isActive()) {
                // With drag 2 and dt 0.02 the factor is 1 / 1.04, so a speed of 10 becomes about
                // 9.62. The factor stays positive for large drags too, so drag cannot reverse a
                // velocity.
                if (body->drag > 0.0f)
                    rb.setLinearVelocity(rb.getLinearVelocity() * (1.0f / (1.0f + body->drag * dt)));
                if (body->angular_drag > 0.0f)
                    rb.setAngularVelocity(rb.getAngularVelocity() *
                                          (1.0f / (1.0f + body->angular_drag * dt)));
            }
            // Taken after drag and before the solver runs, so contact events report the speed at
            // impact.
            body->step_velocity = to_glm(rb.getLinearVelocity());
        }
    }

    // Reads Bullet's manifolds after a step and turns them into sorted pairs, then compares those
    // with the pairs of the step before. The output lists are appended to, so step() clears them
    // first.
    void collect_events() {
        found_triggers.clear();
        touches.clear();
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int count = m->getNumContacts();
            if (count == 0) continue;
            const ObjectTag& t0 = tag_of(m->getBody0());
            const ObjectTag& t1 = tag_of(m->getBody1());
            const bool trigger_pair = t0.trigger || t1.trigger;
            for (int k = 0; k < count; ++k) {
                const btManifoldPoint& pt = m->getContactPoint(k);
                const ColliderRec* c0 = child_collider(t0, pt.m_index0);
                const ColliderRec* c1 = child_collider(t1, pt.m_index1);
                if (!c0 || !c1) continue;
                if (trigger_pair) {
                    // Bullet also reports points where shapes are merely close. A trigger overlap
                    // needs real penetration, while solid touches below accept such near points.
                    if (pt.getDistance() >= 0.0f) continue;
                    const bool both = c0->desc.trigger && c1->desc.trigger;
                    // Trigger 7 and solid 3 give the pair (7, 3). If both are triggers, the
                    // smaller id leads and the pair is (3, 7), so one overlap does not show up
                    // under two orders.
                    const bool first_is_trigger = both ? c0->desc.id < c1->desc.id : c0->desc.trigger;
                    found_triggers.push_back(first_is_trigger ? IdPair{c0->desc.id, c1->desc.id}
                                                              : IdPair{c1->desc.id, c0->desc.id});
                    continue;
                }
                // Points lie on body1's surface with the normal toward body0; a is the smaller id.
                const bool swapped = c1->desc.id < c0->desc.id;
                Touch touch;
                touch.pair = swapped ? IdPair{c1->desc.id, c0->desc.id} : IdPair{c0->desc.id, c1->desc.id};
                touch.order = static_cast<std::uint32_t>(touches.size());
                touch.point.separation = pt.getDistance();
                // When the two are swapped, the point is taken from the other surface and the
                // normal is turned round, so both still describe b's surface and the direction
                // toward a.
                touch.point.point = to_glm(swapped ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB());
                touch.point.normal = to_glm(swapped ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB);
                touches.push_back(touch);
            }
        }

        began.clear();
        // ended is empty at this point, so the swap moves in the exits that were waiting and
        // leaves the waiting list empty. Exits found by the comparison below join them.
        ended.swap(pending_exits);
        triggers.replace(found_triggers, began, &ended);
        // The list now mixes exits from edits with those just found, so it is put in order as a
        // whole.
        std::sort(ended.begin(), ended.end());
        for (const IdPair& p : began) enters.push_back(TriggerPair{p.first, p.second});
        for (const IdPair& p : ended) exits.push_back(TriggerPair{p.first, p.second});
        ended.clear();

        // Brings the points of one pair together, which the equal_range below needs.
        std::sort(touches.begin(), touches.end());
        found_contacts.clear();
        for (const Touch& t : touches) found_contacts.push_back(t.pair);
        began.clear();
        contacts.replace(found_contacts, began, nullptr);
        for (const IdPair& p : began) {
            // Both lookups succeed, because these pairs were just read from the records of live
            // colliders.
            const ColliderRec* a = find(p.first);
            const ColliderRec* b = find(p.second);
            ContactEvent e;
            e.a = p.first;
            e.b = p.second;
            e.body_a = a->body->id;
            e.body_b = b->body->id;
            e.relative_velocity = a->body->step_velocity - b->body->step_velocity;
            // If new pairs (1, 2) and (3, 4) have two points and one point, the first event gets
            // first_point 0 and count 2, the second first_point 2 and count 1.
            e.first_point = static_cast<std::uint32_t>(points.size());
            // The comparison looks at the pair alone, so the range covers all of its points
            // whatever their order number.
            auto range = std::equal_range(touches.begin(), touches.end(), Touch{p, 0, {}},
                                          [](const Touch& x, const Touch& y) { return x.pair < y.pair; });
            for (auto it = range.first; it != range.second; ++it) points.push_back(it->point);
            e.point_count = static_cast<std::uint32_t>(points.size()) - e.first_point;
            begins.push_back(e);
        }
    }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::set_gravity(glm::vec3 gravity) {
    impl_->join_fixed();
    // Bullet passes the new value on to bodies that are awake and not exempt; the loop below
    // brings it to sleeping ones too, without waking them.
    impl_->world.setGravity(to_bt(gravity));
    for (auto& body : impl_->bodies)
        if (body) impl_->apply_gravity(*body);
}

glm::vec3 PhysicsWorld::gravity() const {
    impl_->join_fixed();
    return to_glm(impl_->world.getGravity());
}

const CollisionMatrix& PhysicsWorld::collision_matrix() const {
    impl_->join_fixed();
    return impl_->matrix;
}

void PhysicsWorld::set_layers_collide(int layer_a, int layer_b, bool collide) {
    impl_->join_fixed();
    // Repeating a setting costs nothing, whereas a real change rebuilds every body in the world.
    if (impl_->matrix.collides(layer_a, layer_b) == collide) return;
    impl_->matrix.set(layer_a, layer_b, collide);
    // Pairs already found were admitted under the old matrix.
    for (auto& body : impl_->bodies)
        if (body) impl_->rebuild(*body);
}

BodyId PhysicsWorld::create_body(const BodyDesc& desc) {
    impl_->join_fixed();
    return impl_->create_body(desc, nullptr);
}

BodyId PhysicsWorld::create_body(const BodyDesc& desc, const ColliderDesc& collider) {
    // Does not join the waiting bodies first, so a run of calls for fixed bodies collects into one
    // batch.
    return impl_->create_body(desc, &collider);
}

BodyId PhysicsWorld::Impl::create_body(const BodyDesc& desc, const ColliderDesc* collider) {
    Impl& m = *this;
    std::uint32_t index;
    // The slot freed last is used first; otherwise both arrays grow together and stay the same
    // length.
    if (!m.free_slots.empty()) {
        index = m.free_slots.back();
        m.free_slots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(m.bodies.size());
        m.bodies.emplace_back();
        m.generations.push_back(0);
    }
    auto body = std::make_unique<BodyRec>();
    body->id = BodyId{index, ++m.generations[index]};
    body->kind = desc.kind;
    body->mass = desc.mass;
    // Negative drag would speed the body up, so it is raised to zero.
    body->drag = std::max(0.0f, desc.drag);
    body->angular_drag = std::max(0.0f, desc.angular_drag);
    body->use_gravity = desc.use_gravity;
    body->freeze_rotation = desc.freeze_rotation;
    body->tag.body = body.get();
    body->compound = std::make_unique<btCompoundShape>();
    // Starts with no mass and the empty shape; attach() gives it the real ones.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &m.empty_shape);
    info.m_friction = default_friction;
    body->rigid = std::make_unique<btRigidBody>(info);
    body->rigid->setUserPointer(&body->tag);
    body->rigid->setSleepingThresholds(sleep_linear_speed, sleep_angular_speed);
    const btTransform pose = to_bt(desc.position, glm::normalize(desc.rotation));
    body->rigid->setWorldTransform(pose);
    // Both poses are set alike, so the placement is not taken for motion.
    body->rigid->setInterpolationWorldTransform(pose);
    const BodyId id = body->id;
    m.bodies[index] = std::move(body);
    ++m.live_bodies;
    // If the collider id is already in use, the body is still made, but without a collider.
    if (collider && !m.colliders.count(collider->id))
        m.bodies[index]->colliders.push_back(m.make_collider(*m.bodies[index], *collider));
    if (collider && desc.kind == BodyKind::static_body)
        m.joining.push_back(m.bodies[index].get());
    else {
        // Keeps the waiting bodies from being missed: a body attached now must find the fixed ones
        // already in place.
        m.join_fixed();  // those made before join first
        m.attach(*m.bodies[index]);
    }
    return id;
}

void PhysicsWorld::Impl::join_fixed() {
    if (joining.empty()) return;
    std::vector<BodyRec*> batch;
    // Raw pointers are enough in this list because destroy_body() joins the waiting bodies before
    // it frees one.
    batch.swap(joining);
    // A stride near n / golden ratio, with no factor in common with n, visits every body once,
    // each far in the batch from the one before.
    const std::size_t n = batch.size();
    // For n = 10 this starts at 6, which shares the factor 2 with 10, so it becomes 7 and the
    // order is 0, 7, 4, 1, 8, 5, 2, 9, 6, 3.
    std::size_t stride = std::max<std::size_t>(1, static_cast<std::size_t>(static_cast<double>(n) * 0.618));
    while (std::gcd(stride, n) != 1) ++stride;
    // Fixed bodies joining wake only bodies asleep beside them: with none asleep (a scene
    // loading), the thousands of box queries that would find them are skipped.
    bool any_asleep = false;
    // Static bodies are parked in the sleeping state on purpose and do not count. One check serves
    // the whole batch, since adding fixed bodies puts none to sleep.
    for (const auto& b : bodies)
        if (b && b->in_world && !is_static(*b) && b->rigid->getActivationState() == ISLAND_SLEEPING) {
            any_asleep = true;
            break;
        }
    for (std::size_t i = 0, k = 0; i < n; ++i, k = (k + stride) % n) attach(*batch[k], any_asleep);
}

void PhysicsWorld::destroy_body(BodyId id) {
    impl_->join_fixed();
    Impl& m = *impl_;
    BodyRec* body = m.find(id);
    if (!body) return;
    // Joints that refer to the body are taken out of the world before the body is freed. The loop
    // runs backwards because a removal changes the positions of later entries. The joint objects
    // are not deleted here.
    for (int i = m.world.getNumConstraints() - 1; i >= 0; --i) {
        btTypedConstraint* joint = m.world.getConstraint(i);
        if (&joint->getRigidBodyA() == body->rigid.get() || &joint->getRigidBodyB() == body->rigid.get())
            m.world.removeConstraint(joint);
    }
    m.detach(*body);
    for (ColliderRec* c : body->colliders) {
        // Trigger exits are saved before the record goes, so the next step can still report them
        // by id.
        m.end_pairs(c->desc.id);
        m.colliders.erase(c->desc.id);
    }
    m.bodies[id.index].reset();
    // The slot's generation is left as it is, and the next body there raises it, so old ids stop
    // matching.
    m.free_slots.push_back(id.index);
    --m.live_bodies;
}

bool PhysicsWorld::alive(BodyId body) const {
    impl_->join_fixed();
    return impl_->find(body) != nullptr;
}

std::size_t PhysicsWorld::body_count() const {
    impl_->join_fixed();
    return impl_->live_bodies;
}

bool PhysicsWorld::add_collider(BodyId id, const ColliderDesc& desc) {
    impl_->join_fixed();
    Impl& m = *impl_;
    BodyRec* body = m.find(id);
    // Fails for a dead body or an id already in use, and changes nothing in that case.
    if (!body || m.colliders.count(desc.id)) return false;
    ColliderRec* raw = m.make_collider(*body, desc);
    // Keeps the body's list sorted by id, so child order depends on ids and not on the order of
    // the calls.
    auto at =
        std::lower_bound(body->colliders.begin(), body->colliders.end(), raw,
                         [](const ColliderRec* a, const ColliderRec* b) { return a->desc.id < b->desc.id; });
    m.detach(*body);
    body->colliders.insert(at, raw);
    m.attach(*body);
    return true;
}

void PhysicsWorld::remove_collider(ColliderId id) {
    impl_->join_fixed();
    Impl& m = *impl_;
    ColliderRec* c = m.find(id);
    if (!c) return;
    BodyRec& body = *c->body;
    // The exits wait in the pending list until the next step, unless the caller collects them with
    // take_pending_exits().
    m.end_pairs(id);
    m.detach(body);
    // Taken off the list before the record is freed. The old compound may still name the freed
    // shape, which is why attach() has to follow before the body is used.
    body.colliders.erase(std::find(body.colliders.begin(), body.colliders.end(), c));
    m.colliders.erase(id);
    m.attach(body);
}

bool PhysicsWorld::has_collider(ColliderId id) const {
    impl_->join_fixed();
    return impl_->find(id) != nullptr;
}

const ColliderDesc* PhysicsWorld::collider(ColliderId id) const {
    impl_->join_fixed();
    const ColliderRec* c = impl_->find(id);
    // Points into the live record: later setters show through it, and it ends with the collider.
    return c ? &c->desc : nullptr;
}

BodyId PhysicsWorld::collider_body(ColliderId id) const {
    impl_->join_fixed();
    const ColliderRec* c = impl_->find(id);
    return c ? c->body->id : BodyId{};
}

void PhysicsWorld::set_collider_shape(ColliderId id, const Shape& shape) {
    impl_->join_fixed();
    if (ColliderRec* c = impl_->find(id)) {
        c->desc.shape = shape;
        // The inertia is worked out again as well, since it depends on the shape.
        impl_->rebuild(*c->body);
    }
}

void PhysicsWorld::set_collider_enabled(ColliderId id, bool enabled) {
    impl_->join_fixed();
    ColliderRec* c = impl_->find(id);
    if (!c || c->desc.enabled == enabled) return;
    // Disabling ends the collider's pairs at once; a collider being enabled has none to end.
    if (!enabled) impl_->end_pairs(id);
    impl_->detach(*c->body);
    c->desc.enabled = enabled;
    impl_->attach(*c->body);
}

void PhysicsWorld::set_collider_trigger(ColliderId id, bool trigger) {
    impl_->join_fixed();
    ColliderRec* c = impl_->find(id);
    if (!c || c->desc.trigger == trigger) return;
    // Trigger overlaps and solid contacts are tracked in separate sets, so the old pairs are
    // closed and the next step finds the new kind afresh.
    impl_->end_pairs(id);
    impl_->detach(*c->body);
    c->desc.trigger = trigger;
    impl_->attach(*c->body);
}

void PhysicsWorld::set_collider_layer(ColliderId id, int layer) {
    impl_->join_fixed();
    ColliderRec* c = impl_->find(id);
    layer = std::clamp(layer, 0, layer_count - 1);
    if (!c || c->desc.layer == layer) return;
    // Pairs are not ended here: those the new layer forbids are missing from the next step, which
    // then reports the exits.
    impl_->detach(*c->body);
    c->desc.layer = layer;
    impl_->attach(*c->body);
}

void PhysicsWorld::set_collider_local_pose(ColliderId id, glm::vec3 position, glm::quat rotation) {
    impl_->join_fixed();
    Impl& m = *impl_;
    ColliderRec* c = m.find(id);
    if (!c) return;
    c->desc.local_position = position;
    c->desc.local_rotation = rotation;
    BodyRec& body = *c->body;
    // Moving a part of a body (an animated limb) keeps the body's pairs: only the child's place changes.
    if (c->trigger_object) {
        m.sync_triggers(body);
    } else if (c->child_index >= 0) {
        // The same product that attach() uses to place the child; the two have to stay alike. A
        // disabled collider matches neither branch, and its new pose takes effect when it is
        // enabled.
        const btTransform centre(btQuaternion::getIdentity(), to_bt(c->scaled.center));
        body.compound->updateChildTransform(c->child_index, local_transform(c->desc) * centre);
        m.update_aabb(body.rigid.get());
    }
}

void PhysicsWorld::take_pending_exits(ColliderId id, std::vector<TriggerPair>& out) {
    impl_->join_fixed();
    auto& pending = impl_->pending_exits;
    auto involved = [id](const IdPair& p) { return p.first == id || p.second == id; };
    // Adds to out without clearing it. The pairs leave the pending list, so the next step does not
    // report them a second time.
    for (const IdPair& p : pending)
        if (involved(p)) out.push_back(TriggerPair{p.first, p.second});
    pending.erase(std::remove_if(pending.begin(), pending.end(), involved), pending.end());
}

BodyKind PhysicsWorld::kind(BodyId id) const {
    impl_->join_fixed();
    const BodyRec* body = impl_->find(id);
    // A dead id reads as static, so callers that look for dynamic bodies pass over it.
    return body ? body->kind : BodyKind::static_body;
}

void PhysicsWorld::set_kinematic(BodyId id, bool kinematic) {
    impl_->join_fixed();
    BodyRec* body = impl_->find(id);
    // Static bodies stay static; this switches between the two other kinds.
    if (!body || is_static(*body)) return;
    const BodyKind wanted = kinematic ? BodyKind::kinematic : BodyKind::dynamic;
    if (body->kind == wanted) return;
    impl_->detach(*body);
    body->kind = wanted;
    // Closes a gap that move_kinematic() may have left between the two poses, so that it does not
    // count as motion after the switch.
    body->rigid->setInterpolationWorldTransform(body->rigid->getWorldTransform());
    impl_->attach(*body);
}

float PhysicsWorld::mass(BodyId id) const {
    impl_->join_fixed();
    const BodyRec* body = impl_->find(id);
    return body ? body->mass : 0.0f;
}

void PhysicsWorld::set_mass(BodyId id, float mass) {
    impl_->join_fixed();
    BodyRec* body = impl_->find(id);
    if (!body) return;
    // Stored for kinematic and static bodies too; a kinematic one uses it once it turns dynamic.
    body->mass = std::max(mass, min_mass);
    if (body->kind != BodyKind::dynamic) return;
    // Mass props change in place: the body keeps its pairs and its velocity.
    btVector3 inertia(0, 0, 0);
    // The same fallback as in apply_motion() for a body without solid colliders.
    if (body->compound->getNumChildShapes() > 0 && body->rigid->getCollisionShape() == body->compound.get())
        body->compound->calculateLocalInertia(body->mass, inertia);
    else
        inertia = btVector3(body->mass, body->mass, body->mass) * 0.1f;
    body->rigid->setMassProps(body->mass, inertia);
    // Bullet uses an inertia in world space that is derived from the mass properties, so it is
    // refreshed along with them.
    body->rigid->updateInertiaTensor();
    impl_->apply_gravity(*body);
}

float PhysicsWorld::drag(BodyId id) const {
    impl_->join_fixed();
    const BodyRec* body = impl_->find(id);
    return body ? body->drag : 0.0f;
}

void PhysicsWorld::set_drag(BodyId id, float drag) {
    impl_->join_fixed();
    if (BodyRec* body = impl_->find(id)) body->drag = std::max(0.0f, drag);
}

float PhysicsWorld::angular_drag(BodyId id) const {
    impl_->join_fixed();
    const BodyRec* body = impl_->find(id);
    return body ? body->angular_drag : 0.0f;
}

void PhysicsWorld::set_angular_drag(BodyId id, float drag) {
    impl_->join_fixed();
    if (BodyRec* body = impl_->find(id)) body->angular_drag = std::max(0.0f, drag);
}

bool PhysicsWorld::use_gravity(BodyId id) const {
    impl_->join_fixed();
    const BodyRec* body = impl_->find(id);
    return body && body->use_gravity;
}

void PhysicsWorld::set_freeze_rotation(BodyId id, bool freeze) {
    impl_->join_fixed();
    BodyRec* body = impl_->find(id);
    // apply_motion() also wakes a dynamic body, so repeating the same value must not reach it.
    if (!body || body->freeze_rotation == freeze) return;
    body->freeze_rotation = freeze;
    impl_->apply_motion(*body);
}

void PhysicsWorld::set_use_gravity(BodyId id, bool use_gravity) {
    impl_->join_fixed();
    BodyRec* body = impl_->find(id);
    if (!body || body->use_gravity == use_gravity) return;
    body->use_gravity = use_gravity;
    impl_->apply_gravity(*body);
    // A sleeping body would otherwise stay where it is although gravity now pulls it, or no longer
    // does.
    if (body->kind == BodyKind::dynamic) body->rigid->activate();
}

glm::vec3 PhysicsWorld::position(BodyId id) const {
    impl_->join_fixed();
    const BodyRec* body = impl_->find(id);
    return body ? to_glm(body->rigid->getWorldTransform().getOrigin()) : glm::vec3(0.0f);
}

glm::quat PhysicsWorld::rotation(BodyId id) const {
    impl_->join_fixed();
    const BodyRec* body = impl_->find(id);
    return body ? to_glm(body->rigid->getWorldTransform().getRotation()) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void PhysicsWorld::set_pose(BodyId id, glm::vec3 position, glm::quat rotation) {
    impl_->join_fixed();
    Impl& m = *impl_;
    BodyRec* body = m.find(id);
    if (!body) return;
    // Runs at the old pose, for bodies that leaned on this one; the matching call at the end
    // serves those beside the new pose.
    m.for_each_object(*body, [&m](btCollisionObject* o) { m.wake_touching(o); });
    const btTransform pose = to_bt(position, glm::normalize(rotation));
    btRigidBody& rb = *body->rigid;
    rb.setWorldTransform(pose);
    // With both poses equal this is a jump and not a movement. A dynamic body keeps the velocity
    // it had.
    rb.setInterpolationWorldTransform(pose);
    if (body->kind == BodyKind::dynamic) rb.activate(true);
    m.update_aabb(&rb);
    m.sync_triggers(*body);
    m.for_each_object(*body, [&m](btCollisionObject* o) { m.wake_overlapping(o); });
}

void PhysicsWorld::move_kinematic(BodyId id, glm::vec3 position, glm::quat rotation) {
    impl_->join_fixed();
    Impl& m = *impl_;
    BodyRec* body = m.find(id);
    if (!body) return;
    // Other kinds are placed directly. For a kinematic body, a move of 0.1 before a step of 0.02
    // makes Bullet derive a speed of 5, which is what pushes dynamic bodies.
    if (body->kind != BodyKind::kinematic) return set_pose(id, position, rotation);
    // Leaving the interpolation pose where it was lets the step derive the body's velocity.
    body->rigid->setWorldTransform(to_bt(position, glm::normalize(rotation)));
    m.update_aabb(body->rigid.get());
    m.sync_triggers(*body);
}

glm::vec3 PhysicsWorld::velocity(BodyId id) const {
    impl_->join_fixed();
    const BodyRec* body = impl_->find(id);
    return body ? to_glm(body->rigid->getLinearVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::set_velocity(BodyId id, glm::vec3 velocity) {
    impl_->join_fixed();
    BodyRec* body = impl_->find(id);
    if (!body || body->kind != BodyKind::dynamic) return;
    body->rigid->setLinearVelocity(to_bt(velocity));
    // Bullet does not move sleeping bodies, so a new velocity has to wake this one.
    body->rigid->activate(true);
}

glm::vec3 PhysicsWorld::angular_velocity(BodyId id) const {
    impl_->join_fixed();
    const BodyRec* body = impl_->find(id);
    return body ? to_glm(body->rigid->getAngularVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::set_angular_velocity(BodyId id, glm::vec3 velocity) {
    impl_->join_fixed();
    BodyRec* body = impl_->find(id);
    if (!body || body->kind != BodyKind::dynamic) return;
    body->rigid->setAngularVelocity(to_bt(velocity));
    body->rigid->activate(true);
}

bool PhysicsWorld::sleeping(BodyId id) const {
    impl_->join_fixed();
    const BodyRec* body = impl_->find(id);
    // Static and kinematic bodies report false, since their activation state is forced and tells
    // nothing about rest.
    return body && body->kind == BodyKind::dynamic && !body->rigid->isActive();
}

void PhysicsWorld::add_force(BodyId id, glm::vec3 force, ForceMode mode) {
    impl_->join_fixed();
    BodyRec* body = impl_->find(id);
    if (!body || body->kind != BodyKind::dynamic) return;
    btRigidBody& rb = *body->rigid;
    const btVector3 f = to_bt(force);
    // With a push of 10, mass 2 and a step of 0.02, the speed gained is 0.1 for force, 0.2 for
    // acceleration, 5 for impulse and 10 for velocity_change.
    switch (mode) {
        case ForceMode::force:
            rb.applyCentralForce(f);
            break;
        case ForceMode::acceleration:
            // Bullet divides by the mass again, which cancels it out.
            rb.applyCentralForce(f * body->mass);
            break;
        case ForceMode::impulse:
            rb.applyCentralImpulse(f);
            break;
        case ForceMode::velocity_change:
            rb.setLinearVelocity(rb.getLinearVelocity() + f);
            break;
    }
    rb.activate(true);
}

void PhysicsWorld::add_explosion_force(BodyId id, float force, glm::vec3 center, float radius,
                                       float upwards_modifier, ForceMode mode) {
    impl_->join_fixed();
    const BodyRec* body = impl_->find(id);
    if (!body || body->kind != BodyKind::dynamic) return;
    const glm::vec3 target = to_glm(body->rigid->getCenterOfMassPosition());
    const float distance = glm::length(target - center);
    float amount = force;
    // The push fades linearly with distance: force 100 and radius 5 give 60 at distance 2 and
    // nothing from 5 outwards. A radius of zero or less means full force at any distance.
    if (radius > 0.0f) {
        if (distance >= radius) return;
        amount = force * (1.0f - distance / radius);
    }
    // Lowering the centre affects just the direction, not the fading. A target 3 to the side with
    // a modifier of 4 has the offset (3, 4, 0) and is pushed along (0.6, 0.8, 0).
    const glm::vec3 from = center - glm::vec3(0.0f, upwards_modifier, 0.0f);
    const glm::vec3 dir = target - from;
    const float len = glm::length(dir);
    if (len <= 0.0f) return;  // no direction to push in
    add_force(id, dir / len * amount, mode);
}

void PhysicsWorld::step(float dt) {
    impl_->join_fixed();
    Impl& m = *impl_;
    // Cleared even when the step is refused below, so old events are not handed out twice.
    m.enters.clear();
    m.exits.clear();
    m.begins.clear();
    m.points.clear();
    // Written this way round so that a NaN is refused along with zero and negative values.
    if (!(dt > 0.0f)) return;
    m.apply_drag(dt);
    // With zero sub-steps Bullet advances once by exactly dt and does not save up leftover time.
    m.world.stepSimulation(dt, 0, dt);
    ++m.steps;
    for (auto& slot : m.bodies) {
        BodyRec* body = slot.get();
        if (!body) continue;
        if (body->kind == BodyKind::kinematic) {
            // Bullet derives a kinematic body's velocity during the step, so it can only be read
            // afterwards; dynamic bodies had theirs recorded in apply_drag().
            body->step_velocity = to_glm(body->rigid->getLinearVelocity());
        } else if (body->kind == BodyKind::dynamic && body->rigid->isActive()) {
            // The triggers follow the body to its new pose, ready for the collision pass of the
            // next step.
            m.sync_triggers(*body);
        } else if (body->kind == BodyKind::static_body) {
            body->step_velocity = glm::vec3(0.0f);
        }
    }
    m.collect_events();
}

std::uint64_t PhysicsWorld::steps_run() const {
    impl_->join_fixed();
    return impl_->steps;
}

void* PhysicsWorld::native_world() {
    impl_->join_fixed();
    // The caller has to cast this back to btDiscreteDynamicsWorld. The waiting fixed bodies have
    // joined, so it is complete.
    return &impl_->world;
}

void* PhysicsWorld::native_body(BodyId id) {
    impl_->join_fixed();
    BodyRec* body = impl_->find(id);
    return body ? body->rigid.get() : nullptr;
}

std::span<const TriggerPair> PhysicsWorld::trigger_enters() const {
    impl_->join_fixed();
    // A view of the list itself, valid until the next step() refills it; the same goes for exits,
    // contact begins and contact points.
    return impl_->enters;
}
std::span<const TriggerPair> PhysicsWorld::trigger_exits() const {
    impl_->join_fixed();
    return impl_->exits;
}
std::span<const ContactEvent> PhysicsWorld::contact_begins() const {
    impl_->join_fixed();
    return impl_->begins;
}

std::span<const ContactPoint> PhysicsWorld::contact_points(const ContactEvent& event) const {
    impl_->join_fixed();
    const auto& pts = impl_->points;
    // Subtracting avoids an overflow that adding the two numbers could cause. With 5 points, first
    // 3 and count 2 fit, while first 3 and count 3 give an empty span.
    if (event.first_point > pts.size() || event.point_count > pts.size() - event.first_point) return {};
    return std::span<const ContactPoint>(pts).subspan(event.first_point, event.point_count);
}

std::optional<Hit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, float max_distance,
                                         QueryFilter filter) const {
    impl_->join_fixed();
    const float len = glm::length(direction);
    // Rejects a zero direction, a negative distance and NaN in either.
    if (!(len > 0.0f) || !(max_distance >= 0.0f)) return std::nullopt;
    const glm::vec3 dir = direction / len;
    const float reach = std::min(max_distance, max_query_distance);
    std::optional<Hit> best;
    impl_->ray_candidates(origin, dir, reach, filter, [&](const ColliderRec& c) {
        auto contact = detail::cast_ray(impl_->world_shape(c), origin, dir, reach);
        if (!contact) return;
        // At equal distance the smaller id wins, so the result does not depend on the order the
        // tree is walked in.
        if (best && (contact->distance > best->distance ||
                     (contact->distance == best->distance && c.desc.id > best->collider)))
            return;
        best =
            Hit{c.desc.id, c.body->id, origin + dir * contact->distance, contact->normal, contact->distance};
    });
    return best;
}

void PhysicsWorld::raycast_all(glm::vec3 origin, glm::vec3 direction, float max_distance,
                               std::vector<Hit>& out, QueryFilter filter) const {
    impl_->join_fixed();
    out.clear();
    const float len = glm::length(direction);
    if (!(len > 0.0f) || !(max_distance >= 0.0f)) return;
    const glm::vec3 dir = direction / len;
    const float reach = std::min(max_distance, max_query_distance);
    impl_->ray_candidates(origin, dir, reach, filter, [&](const ColliderRec& c) {
        if (auto contact = detail::cast_ray(impl_->world_shape(c), origin, dir, reach))
            out.push_back(Hit{c.desc.id, c.body->id, origin + dir * contact->distance, contact->normal,
                              contact->distance});
    });
    // Nearest first, and by id at equal distance.
    std::sort(out.begin(), out.end(), [](const Hit& a, const Hit& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.collider < b.collider;
    });
}

void PhysicsWorld::overlap_sphere(glm::vec3 center, float radius, std::vector<Hit>& out,
                                  QueryFilter filter) const {
    impl_->join_fixed();
    out.clear();
    // A radius of zero is allowed; negative values and NaN give an empty result.
    if (!(radius >= 0.0f)) return;
    impl_->sphere_candidates(center, radius, filter, [&](const Hit& hit) { out.push_back(hit); });
    std::sort(out.begin(), out.end(), by_collider_id);
}

std::size_t PhysicsWorld::overlap_sphere(glm::vec3 center, float radius, std::span<Hit> buffer,
                                         QueryFilter filter) const {
    impl_->join_fixed();
    if (buffer.empty() || !(radius >= 0.0f)) return 0;
    // The buffer is a max-heap on collider id while it fills, so it ends with the smallest ids.
    std::size_t count = 0;
    impl_->sphere_candidates(center, radius, filter, [&](const Hit& hit) {
        if (count < buffer.size()) {
            // While there is room, hits are simply added; after that the front of the heap is the
            // largest id kept, and a smaller one replaces it. With room for 2 and hits 9, 4, 6, 1,
            // the buffer goes from {9, 4} to {6, 4} to {4, 1}.
            buffer[count++] = hit;
            std::push_heap(buffer.begin(), buffer.begin() + count, by_collider_id);
        } else if (hit.collider < buffer.front().collider) {
            std::pop_heap(buffer.begin(), buffer.begin() + count, by_collider_id);
            buffer[count - 1] = hit;
            std::push_heap(buffer.begin(), buffer.begin() + count, by_collider_id);
        }
    });
    // Turns the heap into ascending id order, so the example ends as 1, 4. Entries past count are
    // not touched.
    std::sort_heap(buffer.begin(), buffer.begin() + count, by_collider_id);
    return count;
}

}  // namespace engine::physics
