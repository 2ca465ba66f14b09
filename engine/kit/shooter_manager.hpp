#pragma once
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/kit/shooter_weapon.hpp"
#include "engine/physics/physics_system.hpp"

namespace engine {

// The guns a character holds in its right hand: the weapons are children of `right_hand`, and the
// first one switched on is the one held. It fires the held weapon (ammunition, the shot timer,
// reloading) and turns each shot into a ray cast that damages what it hits first, the shooter's own
// colliders aside.
//
// shot_fired is the game-wide flag that a shot went off: set by every shot, right after the
// ammunition check passes, and cleared by nothing here.
//
// While an ammunition guard is held (the infinite-bullets power-up), shots use no ammunition and
// the ammunition check always passes.
class shooter_manager : public Component {
  public:
    ObjectRef right_hand;
    bool hip_fire = true;     // may shoot without aiming
    bool auto_reload = true;  // an empty clip reloads by itself
    bool is_aiming = false;   // written by the input

    // What the last shot hit, if anything.
    ObjectRef last_hit;
    Vec3 last_hit_point{0.0f};

    static inline bool shot_fired = false;

    void update();

    shooter_weapon* right_weapon() const;
    bool has_right_weapon() const { return right_weapon() != nullptr; }
    // Switches on the index-th weapon under the hand and off the others; unequip switches all off.
    void equip(int index);
    void unequip();

    // Seconds until the held weapon may fire again.
    float shot_timer() const { return shot_timer_; }
    bool shot_ready() const { return shot_timer_ <= 0.0f; }
    // From a shot until its weapon may fire again.
    bool is_shooting() const;
    bool is_reloading() const { return reloading_; }
    bool can_aim_or_hip_fire() const { return is_aiming || hip_fire; }

    // Fires the held weapon from `origin` along `direction`, when it has a weapon, is not reloading,
    // the shot timer has run out and there is ammunition (an empty clip reloads instead when
    // auto_reload is set). Returns whether a shot went off.
    bool shoot(Vec3 origin, Vec3 direction);
    // Starts a reload when the clip is not full and there is ammunition to fill it with.
    bool reload();

    void add_ammo_guard() { ++ammo_guards_; }
    void remove_ammo_guard() {
        if (ammo_guards_ > 0) --ammo_guards_;
    }
    bool ammo_guarded() const { return ammo_guards_ > 0; }

  private:
    void weapons(std::vector<shooter_weapon*>& out) const;
    void hit(shooter_weapon& w, Vec3 origin, Vec3 direction);

    float shot_timer_ = 0.0f;
    uint64_t shot_frame_ = ~uint64_t(0);
    bool reloading_ = false;
    float reload_left_ = 0.0f;
    Handle<shooter_weapon> reload_weapon_;
    int ammo_guards_ = 0;
    std::vector<RaycastHit> hits_;
};

void register_shooter_manager();

}  // namespace engine
