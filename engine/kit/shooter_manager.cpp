/*
 * Fires and reloads the weapon held in the right hand. shoot checks the weapon, the reload, the
 * shot timer and the ammunition, then hands over to hit, which casts the ray and deals the damage;
 * update runs down the timer and finishes reloads. shoot, reload and update look up right_weapon
 * anew, so a change made by equip counts from the next call, and a reload under way is dropped at
 * the next update with no ammunition moved.
 */
#include "engine/kit/shooter_manager.hpp"

#include <algorithm>

#include "engine/anim/animator.hpp"
#include "engine/core/registrar.hpp"
#include "engine/kit/damage.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/collider.hpp"

namespace engine {

// Lists switched-off weapons too, unlike right_weapon, so equip can turn them on. Its indices
// count weapons, not children.
void shooter_manager::weapons(std::vector<shooter_weapon*>& out) const {
    out.clear();
    GameObject* hand = right_hand.get();
    if (!hand) return;
    for (GameObject* child : hand->children())
        if (auto* w = child->get_component<shooter_weapon>()) out.push_back(w);
}

shooter_weapon* shooter_manager::right_weapon() const {
    GameObject* hand = right_hand.get();
    if (!hand || !hand->active_in_hierarchy()) return nullptr;
    for (GameObject* child : hand->children())
        if (child->active_self())
            if (auto* w = child->get_component<shooter_weapon>(); w && w->enabled()) return w;
    return nullptr;
}

void shooter_manager::equip(int index) {
    std::vector<shooter_weapon*> list;
    weapons(list);
    // An index outside the list, such as unequip's -1, matches none and switches all off.
    for (int i = 0; i < static_cast<int>(list.size()); ++i) list[i]->game_object().set_active(i == index);
}

void shooter_manager::unequip() {
    equip(-1);
}

bool shooter_manager::is_shooting() const {
    // The frame test keeps a weapon with a zero shot_interval shooting for the frame of its shot.
    return right_weapon() && (shot_timer_ > 0.0f || shot_frame_ == world().time().frame());
}

void shooter_manager::update() {
    const float dt = world().time().delta();
    if (shot_timer_ > 0.0f) shot_timer_ = std::max(0.0f, shot_timer_ - dt);
    if (!reloading_) return;
    shooter_weapon* w = reload_weapon_.get();
    if (!w || w != right_weapon()) {
        // Putting the weapon away breaks the reload off.
        reloading_ = false;
        return;
    }
    reload_left_ -= dt;
    if (reload_left_ > 0.0f) return;
    // Clip 30, ammo 22, reserve 5: 8 wanted, 5 moved, leaving 27 and 0. With the guard held all 8
    // are added and the reserve is untouched.
    const int wanted = std::max(0, w->clip_size - w->ammo);
    const int moved = ammo_guarded() ? wanted : std::min(wanted, w->reserve_ammo);
    w->ammo += moved;
    if (!ammo_guarded()) w->reserve_ammo -= moved;
    reloading_ = false;
}

bool shooter_manager::reload() {
    shooter_weapon* w = right_weapon();
    if (!w || reloading_ || w->ammo >= w->clip_size) return false;
    if (w->reserve_ammo <= 0 && !ammo_guarded()) return false;
    reloading_ = true;
    reload_left_ = w->reload_time;
    reload_weapon_ = Handle<shooter_weapon>(w);
    if (auto* a = get_component<animator>()) a->set_trigger("Reload");
    return true;
}

bool shooter_manager::shoot(Vec3 origin, Vec3 direction) {
    shooter_weapon* w = right_weapon();
    if (!w || reloading_ || shot_timer_ > 0.0f) return false;
    if (w->ammo <= 0 && !ammo_guarded()) {
        if (auto_reload) reload();
        return false;
    }
    shot_fired = true;
    if (!ammo_guarded()) --w->ammo;
    shot_timer_ = w->shot_interval;
    shot_frame_ = world().time().frame();
    if (auto* a = get_component<animator>()) a->set_trigger("Shot");
    // Comes before on_shot, so its listeners find this shot's last_hit.
    hit(*w, origin, direction);
    w->on_shot.invoke();
    if (w->ammo <= 0 && auto_reload && !ammo_guarded()) reload();
    return true;
}

void shooter_manager::hit(shooter_weapon& w, Vec3 origin, Vec3 direction) {
    // A miss leaves no target behind; last_hit_point keeps its old value and means something only
    // when last_hit is set.
    last_hit = nullptr;
    PhysicsSystem* physics = world().service<PhysicsSystem>();
    if (!physics || glm::length(direction) <= 0.0f) return;
    const Vec3 dir = glm::normalize(direction);
    physics::QueryFilter filter;
    filter.layers = static_cast<physics::LayerMask>(w.hit_layers);
    filter.hit_triggers = false;
    physics->raycast_all(origin, dir, w.range, hits_, filter);
    GameObject& self = game_object();
    // The first hit outside the shooter takes the whole shot and ends the loop, which relies on
    // hits_ running from near to far.
    for (const RaycastHit& h : hits_) {
        GameObject* target = h.game_object();
        if (!target || is_part_of(*target, self)) continue;
        last_hit = ObjectRef(target);
        last_hit_point = h.point;
        Damage d;
        d.damage_value = w.damage;
        d.sender = ObjectRef(&self);
        d.hit_position = h.point;
        // The collider's own object first; a part without a receiver passes the hit to its body's object.
        body* b = h.rigidbody();
        if (!apply_damage(*target, d) && b && &b->game_object() != target) apply_damage(b->game_object(), d);
        if (b && w.impact_force != 0.0f) b->add_force(dir * w.impact_force, physics::ForceMode::impulse);
        return;
    }
}

void register_shooter_manager() {
    register_component<shooter_manager>("shooter_manager")
        .HC_FIELD(right_hand)
        .HC_FIELD(hip_fire)
        .HC_FIELD(auto_reload)
        .HC_FIELD(is_aiming)
        .HC_OP(equip)
        .HC_OP(unequip)
        .HC_OP(reload);
}

}  // namespace engine
