/*
 * Turns the player's buttons into melee attacks, shots, reloads, aiming and stomps on top of the
 * third-person input. read_input runs the base, then melee, then shooting: an attack begun in a
 * frame sets is_attacking before can_shoot asks, so the same frame fires no shot. The melee and
 * shooter managers keep the rules on stamina, ammunition and timing; this class adds the
 * conditions between them and reads and sets animator parameters.
 */
#include "engine/kit/shooter_melee_input.hpp"

#include "engine/anim/animator.hpp"
#include "engine/kit/hero_controller.hpp"
#include "engine/kit/hero_powers.hpp"
#include "engine/kit/melee_manager.hpp"
#include "engine/kit/shooter_manager.hpp"
#include "engine/kit/third_person_camera.hpp"
#include "engine/kit/third_person_input_fields.hpp"
#include "engine/physics/collider.hpp"

namespace engine {

namespace {

constexpr float chest_height = 1.4f;
constexpr float aim_reach = 200.0f;

}  // namespace

void shooter_melee_input::start() {
    // The powers first, before the kit's own start.
    for (Component* c : game_object().components())
        if (dynamic_cast<hero_powers*>(c)) {
            // hero_powers is found and later read by dynamic_cast, so the handle is held as a
            // plain Component.
            powers_ = Handle<Component>(c);
            break;
        }
    third_person_input::start();
    // Handles set beforehand stay; gaps are filled from this object.
    if (!shooter) shooter = get_component<shooter_manager>();
    if (!melee) melee = get_component<melee_manager>();
}

const hero_powers* shooter_melee_input::powers() const {
    return dynamic_cast<const hero_powers*>(powers_.get());
}

void shooter_melee_input::update() {
    // Locked input lets go of the aim too.
    if (lock_input)
        if (shooter_manager* s = shooter.get()) s->is_aiming = false;
    third_person_input::update();
}

void shooter_melee_input::read_input() {
    third_person_input::read_input();
    melee_input();
    shooter_input();
}

// Without an animator this is false, so no weak attack starts and a strong press ends in
// set_stomp, which then does nothing.
bool shooter_melee_input::grounded_parameter() const {
    animator* a = get_component<animator>();
    return a && a->get_bool("IsGrounded");
}

bool shooter_melee_input::gliding_parameter() const {
    animator* a = get_component<animator>();
    return a && a->get_bool("gliding");
}

void shooter_melee_input::set_stomp(bool on) {
    if (animator* a = get_component<animator>()) a->set_bool("Stomp", on);
}

// Tests the line from chest to muzzle, so a barrel poking through a wall does not fire beyond it.
// Own parts and triggers do not block. Without physics, holding a weapon is enough.
bool shooter_melee_input::aim_clear() const {
    const shooter_manager* s = shooter.get();
    const shooter_weapon* w = s ? s->right_weapon() : nullptr;
    PhysicsSystem* physics = world().service<PhysicsSystem>();
    if (!w || !physics) return w != nullptr;
    GameObject& self = game_object();
    const Vec3 chest = self.position() + Vec3(0.0f, chest_height, 0.0f);
    const Vec3 muzzle = w->muzzle_object().position();
    const Vec3 to_muzzle = muzzle - chest;
    const float length = glm::length(to_muzzle);
    if (length <= 0.0f) return true;
    physics::QueryFilter filter;
    filter.hit_triggers = false;
    physics->raycast_all(chest, to_muzzle, length, hits_, filter);
    for (const RaycastHit& h : hits_)
        if (h.collider && !is_part_of(h.collider->game_object(), self)) return false;
    return true;
}

bool shooter_melee_input::can_shoot() const {
    const shooter_manager* s = shooter.get();
    if (!s || !s->has_right_weapon()) return false;
    const hero_controller* c = controller.get();
    const melee_manager* m = melee.get();
    // A missing hero_controller forbids shooting; a missing melee_manager does not.
    return s->can_aim_or_hip_fire() && s->shot_ready() && aim_clear() && !s->is_reloading() &&
           !(m && m->is_attacking()) && c && c->is_grounded;
}

Vec3 shooter_melee_input::aim_direction(Vec3 from) const {
    GameObject& self = game_object();
    const third_person_camera* cam = camera.get();
    PhysicsSystem* physics = world().service<PhysicsSystem>();
    if (!cam || !physics) return self.forward();
    // Toward what the view's centre meets, past the hero himself.
    const GameObject& eye = cam->game_object();
    const Vec3 look = eye.forward();
    // With nothing in view the aim point is 200 ahead. An eye at (0, 2, -3) looking along z at a
    // wall at z = 10 gives the target (0, 2, 10); from a muzzle at (0.5, 1.4, 0) the shot goes
    // along (-0.5, 0.6, 10), which the shooter's hit normalizes later.
    Vec3 target = eye.position() + look * aim_reach;
    physics::QueryFilter filter;
    filter.hit_triggers = false;
    physics->raycast_all(eye.position(), look, aim_reach, hits_, filter);
    for (const RaycastHit& h : hits_)
        if (h.collider && !is_part_of(h.collider->game_object(), self)) {
            target = h.point;
            break;
        }
    const Vec3 dir = target - from;
    return glm::length(dir) > 1e-4f ? dir : look;
}

void shooter_melee_input::shooter_input() {
    shooter_manager* s = shooter.get();
    if (!s || !s->has_right_weapon()) {
        if (s) s->is_aiming = false;
        return;
    }
    const InputState& in = world().input();
    s->is_aiming = in.button(aim_button);
    if (in.button_down(reload_button)) s->reload();

    const shooter_weapon* w = s->right_weapon();
    const bool pressed = in.button_down(shot_button);
    // An automatic weapon asks for a shot while the button is held, and the shot timer in
    // can_shoot sets the pace.
    const bool wants_shot = w->automatic ? in.button(shot_button) : pressed;
    if (!wants_shot && !pressed) return;
    if (can_shoot()) {
        if (wants_shot) {
            const Vec3 muzzle = w->muzzle_object().position();
            s->shoot(muzzle, aim_direction(muzzle));
        }
        return;
    }
    // In the air can_shoot fails on is_grounded, so a press stomps instead, or clears Stomp while
    // gliding. Holding the button does not repeat this.
    if (!grounded_parameter() && pressed) set_stomp(!gliding_parameter());
}

void shooter_melee_input::melee_input() {
    melee_manager* m = melee.get();
    const InputState& in = world().input();
    animator* a = get_component<animator>();
    const shooter_manager* s = shooter.get();
    const bool shooting = s && s->is_shooting();

    // begin_attack stands last because it spends stamina: the other tests must have passed first.
    if (in.button_down(weak_attack_button) && m && !shooting && !m->is_attacking() && grounded_parameter() &&
        m->begin_attack(false))
        if (a) {
            a->set_int("AttackID", m->attack_id);
            a->set_trigger("WeakAttack");
        }

    if (!in.button_down(strong_attack_button)) return;
    // Comes before the ground test, so a stomp also needs the stamina of a strong attack, though
    // it spends none.
    if (m && !m->can_attack(true)) return;
    if (grounded_parameter()) {
        if (a) {
            a->set_int("AttackType", world().random().range(1, 16));
            a->set_int("AttackID", m ? m->attack_id : 0);
            a->set_trigger("StrongAttack");
        }
        if (m) m->begin_attack(true);
    } else if (!gliding_parameter()) {
        set_stomp(true);
    }
}

// A custom state outranks aiming, and the aiming view is used only if the camera has it.
std::string_view shooter_melee_input::camera_state() const {
    if (custom_camera_state.empty()) {
        const shooter_manager* s = shooter.get();
        const third_person_camera* cam = camera.get();
        if (s && s->is_aiming && s->has_right_weapon() && cam && cam->has_state("Aiming")) return "Aiming";
    }
    return third_person_input::camera_state();
}

std::string_view shooter_melee_input::default_camera_state() const {
    const hero_powers* p = powers();
    return p && p->rage_mode_on() ? "RageMode" : "Default";
}

void register_shooter_melee_input() {
    auto r = register_component<shooter_melee_input>("shooter_melee_input");
    add_third_person_input_fields(r)
        .HC_FIELD(shooter)
        .HC_FIELD(melee)
        .HC_FIELD(shot_button)
        .HC_FIELD(aim_button)
        .HC_FIELD(reload_button)
        .HC_FIELD(weak_attack_button)
        .HC_FIELD(strong_attack_button);
}

}  // namespace engine
