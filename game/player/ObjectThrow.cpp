/*
 * Turns one button into pick up and throw. ThrowButton() casts a ray and either hands the object
 * found to pick_up() or, when something is already carried, passes that to throw_carried().
 * pick_up() switches off the object's physics, collider, agent and AI, and throw_carried() brings
 * them back, the agent and AI after a delay. The delayed steps find their object through queues,
 * one entry for each pending call.
 */
#include "game/player/ObjectThrow.hpp"

#include "engine/anim/anim.hpp"
#include "engine/core/registrar.hpp"
#include "engine/kit/kit.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/render/camera.hpp"
#include "game/player/RagdollHelper.hpp"

namespace game {

namespace {

// What a ray hit stands for: the body the collider belongs to, or the collider's own object.
engine::GameObject* hit_object(const engine::RaycastHit& hit) {
    if (engine::body* b = hit.rigidbody()) return &b->game_object();
    return hit.game_object();
}

void set_picked_up(engine::GameObject& o, bool value) {
    if (auto* a = o.get_component<engine::animator>()) a->set_bool("PickedUp", value);
}

// The hero's own arms: held over his head while he carries, and a throw when he lets go.
void hero_carries(engine::GameObject* hero, bool carrying) {
    auto* a = hero ? hero->get_component<engine::animator>() : nullptr;
    if (!a) return;
    a->set_bool("Carry", carrying);
    if (!carrying) a->set_trigger("Throw");
}

}  // namespace

void ObjectThrow::start() {
    // Replaces whatever the field held: the hero is the object that carries this component.
    player = engine::ObjectRef(&game_object());
}

void ObjectThrow::ThrowButton() {
    // What was carried may have gone in the hero's hands (a ragdoll's time ran out): idle again.
    if (beingCarried && !objectCarried) {
        // The press is not used up here, so it can go on to pick up something new.
        beingCarried = false;
        if (auto* a = game_object().get_component<engine::animator>()) a->set_bool("Carry", false);
    }

    engine::GameObject* ray_from = RaycastPos.get();
    engine::GameObject* hit = nullptr;
    if (auto* physics = world().service<engine::PhysicsSystem>(); physics && ray_from) {
        engine::physics::QueryFilter filter;
        filter.layers = mask;
        if (auto h = physics->raycast(ray_from->position(), ray_from->forward(), reach, filter))
            hit = hit_object(*h);
    }
    // While something is carried, a hit is ignored and the press falls through to the throw.
    if (hit && !beingCarried) {
        // pick_up() uses the body without testing it, so an object without one must be turned away
        // here.
        if (!hit->get_component<engine::body>()) return;
        // The ray may start inside the hero's own capsule: he never picks himself up.
        if (engine::GameObject* p = player.get();
            p && (engine::is_part_of(*hit, *p) || engine::is_part_of(*p, *hit)))
            return;
        pick_up(*hit);
        return;
    }
    if (!beingCarried) return;
    throw_carried(*objectCarried);
}

void ObjectThrow::pick_up(engine::GameObject& o) {
    // A kinematic body is not moved by gravity or contacts, so the object stays where its parent
    // carries it.
    o.get_component<engine::body>()->set_kinematic(true);
    if (engine::GameObject* p = player.get()) o.set_parent(p);
    if (engine::GameObject* anchor = pos.get())
        o.set_position_and_rotation(anchor->position(), anchor->rotation());
    if (auto* c = o.get_component<engine::Collider>()) c->set_enabled(false);
    if (auto* agent = o.get_component<engine::nav_agent>()) agent->set_enabled(false);
    if (auto* ai = o.get_component<engine::ai_controller>()) ai->set_enabled(false);
    if (o.get_component<engine::animator>()) {
        set_picked_up(o, true);
        // The queue entry and the timer are added together. The delay is the same for each
        // pick-up, so timers run out in the order they were set and boolFalse() can take the front
        // entry.
        picked_up_.emplace_back(&o);
        invoke("boolFalse", picked_up_time);
    }
    beingCarried = true;
    objectCarried = engine::ObjectRef(&o);
    hero_carries(&game_object(), true);
}

void ObjectThrow::throw_carried(engine::GameObject& o) {
    auto* b = o.get_component<engine::body>();
    // Must come before add_force() below, because forces do not move a kinematic body.
    if (b) b->set_kinematic(false);
    o.set_parent(nullptr);
    if (auto* c = o.get_component<engine::Collider>()) c->set_enabled(true);
    set_picked_up(o, false);
    // A RagdollHelper runs its own recovery. Other enemies are queued for restoreThrown(), and a
    // plain object with neither agent nor AI needs no recovery.
    if (auto* helper = o.get_component<RagdollHelper>()) {
        helper->CallGetUp(thrown_enemy_recovery);
    } else if (o.get_component<engine::nav_agent>() || o.get_component<engine::ai_controller>()) {
        recovering_.emplace_back(&o);
        invoke("restoreThrown", thrown_enemy_recovery);
    }
    beingCarried = false;
    hero_carries(&game_object(), false);
    // A hero made from the template without a scene camera throws along the main camera.
    engine::GameObject* c = cam.get();
    if (!c)
        if (engine::camera* main = engine::main_camera(world())) c = &main->game_object();
    if (b && c)
        b->add_force(c->forward() * static_cast<float>(throwForce) * b->mass,
                     engine::physics::ForceMode::force);
    objectCarried = nullptr;
}

void ObjectThrow::boolFalse() {
    // This is also a registered operation, so it may be called with nothing pending.
    if (picked_up_.empty()) return;
    engine::ObjectRef target = picked_up_.front();
    picked_up_.pop_front();
    if (engine::GameObject* o = target.get()) set_picked_up(*o, false);
}

void ObjectThrow::restoreThrown() {
    if (recovering_.empty()) return;
    engine::ObjectRef target = recovering_.front();
    // Removed before the object is tested, so an enemy that has gone still uses up its own entry
    // and the later ones stay matched to their timers.
    recovering_.pop_front();
    engine::GameObject* o = target.get();
    if (!o) return;
    if (auto* ai = o->get_component<engine::ai_controller>()) {
        // An enemy that died from the throw gets neither its AI nor its agent back.
        if (ai->dead()) return;
        ai->set_enabled(true);
    }
    if (auto* agent = o->get_component<engine::nav_agent>()) agent->set_enabled(true);
}

void register_ObjectThrow() {
    engine::register_component<ObjectThrow>("ObjectThrow")
        .HC_FIELD(cam)
        .HC_FIELD(RaycastPos)
        .HC_FIELD(mask)
        .HC_FIELD(throwForce)
        .HC_FIELD(player)
        .HC_FIELD(pos)
        .HC_FIELD(beingCarried)
        .HC_FIELD(objectCarried)
        .HC_OP(ThrowButton)
        .HC_OP(boolFalse)
        .HC_OP(restoreThrown);
}

}  // namespace game
