#pragma once
#include <optional>
#include <span>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/physics/collision.hpp"
#include "engine/physics/physics_world.hpp"

namespace engine {

class body;
class Collider;

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;

    GameObject* game_object() const;
    body* rigidbody() const;
};

// A world's physics: the body and collider components in a PhysicsWorld. Once per fixed step (in
// Phase::physics, after the components' fixed steps) it pushes what moved or changed into the
// simulation, runs one step of the world's fixed delta, writes the dynamic bodies' poses back to their
// objects, and calls the trigger-enter, trigger-exit and contact-begin steps of every component on the
// objects of both colliders (and on the objects of their bodies, when those differ), in id order.
//
// Queries see the simulation as the last step or setter left it; objects moved since then are pushed
// at the next step.
class PhysicsSystem final : public System {
  public:
    explicit PhysicsSystem(World& world);
    ~PhysicsSystem() override;

    physics::PhysicsWorld& simulation() { return sim_; }
    void set_layers_collide(int layer_a, int layer_b, bool collide) {
        sim_.set_layers_collide(layer_a, layer_b, collide);
    }

    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float max_distance = 1e6f,
                                      physics::QueryFilter filter = {});
    void raycast_all(Vec3 origin, Vec3 direction, float max_distance, std::vector<RaycastHit>& out,
                     physics::QueryFilter filter = {});
    void overlap_sphere(Vec3 center, float radius, std::vector<Collider*>& out,
                        physics::QueryFilter filter = {});
    // The colliders in the sphere with the smallest ids, at most out.size() of them; returns the count.
    std::size_t overlap_sphere(Vec3 center, float radius, std::span<Collider*> out,
                               physics::QueryFilter filter = {});

    void run(World& world, Phase phase) override;

  private:
    friend class Collider;
    friend class body;
    Collider* collider_of(physics::ColliderId id) const;
    body* body_for(const Collider& c) const;
    physics::ColliderDesc describe(Collider& c, const body* owner);
    void attach(Collider& c);
    void detach(Collider& c, bool report_exits);
    void register_body(body& b);
    void unregister_body(body& b);
    void update_collider(Collider& c);
    void apply_shape_and_trigger(Collider& c, Vec3 scale);
    void push_all();
    void write_back();
    void deliver();
    void report_exits(physics::ColliderId id);
    template <class Fn>
    void for_each_receiver(Collider& c, Fn&& fn);

    World& world_;
    physics::PhysicsWorld sim_;
    std::vector<physics::Hit> hits_;
    std::vector<physics::ContactPoint> flipped_;
    // While enters are handed out: the first one not yet delivered (exits of later ones are held back).
    std::span<const physics::TriggerPair> undelivered_enters_;
};

// Registers body, box_collider, sphere_collider and capsule_collider, and the installer that gives
// every world its PhysicsSystem.
void register_physics_components();

}  // namespace engine
