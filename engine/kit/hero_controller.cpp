/*
 * Moves the hero's physics body once per fixed step. check_ground measures the floor and sets the
 * grounded and sliding flags; move then turns those flags, the input and the camera's heading into
 * a velocity and a yaw, so it has to run second. jump only leaves a request, which the next move
 * uses or drops. The component handles and animator parameter ids come from resolve, which
 * fixed_update repeats if the animator was not ready earlier.
 */
#include "engine/kit/hero_controller.hpp"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.hpp"
#include "engine/kit/character_fields.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/physics_system.hpp"

namespace engine {

namespace {

constexpr float ground_probe = 10.0f;  // how far below the capsule the ground distance is measured

Vec3 flat(Vec3 v) {
    return Vec3(v.x, 0.0f, v.z);
}

// Moves `from` toward `to` by at most `step`.
Vec3 move_towards(Vec3 from, Vec3 to, float step) {
    const Vec3 d = to - from;
    const float len = glm::length(d);
    // Returning the target itself prevents overshoot, and the tiny-length test keeps the division
    // below away from zero.
    if (len <= step || len < 1e-6f) return to;
    return from + d * (step / len);
}

float yaw_of(Vec3 direction) {
    // With x as the first argument, +Z is 0 degrees and +X is 90, the convention yaw_ uses.
    return glm::degrees(std::atan2(direction.x, direction.z));
}

// The signed difference b - a in degrees, in -180..180.
float delta_angle(float a, float b) {
    // fmod leaves a value between -360 and 360, so one correction is enough: from 350 to 10 gives
    // -340, then 20.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

}  // namespace

void hero_controller::awake() {
    character::awake();
    world().set_service<hero_controller>(this);
    // move writes the rotation from yaw_, so starting at the scene's heading keeps the hero from
    // snapping to 0.
    yaw_ = euler_degrees_from_quat(game_object().rotation()).y;
    hits_.reserve(16);
    resolve();
}

void hero_controller::start() {
    resolve();
}

void hero_controller::on_destroy() {
    // A hero woken later may hold the service by now, and must keep it.
    if (world().service<hero_controller>() == this) world().set_service<hero_controller>(nullptr);
}

hero_controller* hero_controller::instance(const World& world) {
    return world.service<hero_controller>();
}

void hero_controller::resolve() {
    if (!body_) body_ = get_component<body>();
    // The controller keeps the hero upright itself: contacts must never turn his body.
    if (body* b = body_.get(); b && !b->freeze_rotation) b->set_freeze_rotation(true);
    if (!capsule_) capsule_ = get_component<capsule_collider>();
    if (!anim_) anim_ = get_component<animator>();
    physics_ = world().service<PhysicsSystem>();
    // Until the animator is ready the ids stay -1, which fixed_update takes as the sign to resolve
    // again.
    if (animator* a = anim_.get(); a && a->ready()) {
        p_grounded_ = a->parameter_id("IsGrounded");
        p_gliding_ = a->parameter_id("gliding");
        p_input_vertical_ = a->parameter_id("InputVertical");
    }
}

body* hero_controller::rigidbody() const {
    return body_.get();
}

capsule_collider* hero_controller::capsule() const {
    return capsule_.get();
}

void hero_controller::jump() {
    jump_requested_ = true;
}

bool hero_controller::strafing() const {
    return locomotion_type == LocomotionType::strafe_only ||
           (locomotion_type == LocomotionType::free_with_strafe && is_strafing);
}

void hero_controller::CancelGliding() {
    if (animator* a = anim_.get()) a->set_bool(p_gliding_, false);
    // 10, not the 15 a glide added: the hero keeps some of the glide's speed until he lands.
    if (airborne_speed > 10.0f) airborne_speed -= 10.0f;
    if (body* b = body_.get()) b->set_drag(0.0f);
}

void hero_controller::GlidingCollder() {
    if (capsule_collider* c = capsule_.get()) c->set_axis(2);
}

void hero_controller::GroundCollider() {
    if (capsule_collider* c = capsule_.get()) c->set_axis(1);
}

physics::BodyId hero_controller::own_body() const {
    const capsule_collider* c = capsule_.get();
    // The ground queries start inside the hero's own capsule and use this id to skip it.
    if (!c || !physics_ || !c->in_simulation()) return {};
    return physics_->simulation().collider_body(c->collider_id());
}

void hero_controller::check_ground() {
    // Reset before the early return below, so a hero without a capsule counts as airborne.
    is_grounded = false;
    is_sliding = false;
    ground_distance = ground_probe;
    ground_normal_ = Vec3(0, 1, 0);
    capsule_collider* c = capsule_.get();
    if (!c || !physics_) return;

    // The sphere at the capsule's lowest end, in world space (the hero stays upright; scale is uniform).
    const GameObject& o = game_object();
    const Vec3 s = o.lossy_scale();
    const float scale = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    const float radius = c->radius * scale;
    // Upright with height 2 and radius 0.3 the reach is 1, which puts the sphere's centre 0.7
    // below the capsule's. With another axis it is the radius alone.
    const float down_extent = (c->axis == 1 ? std::max(c->height * 0.5f, c->radius) : c->radius) * scale;
    const Vec3 lowest = o.transform_point(c->center) - Vec3(0, down_extent, 0);
    const Vec3 sphere = lowest + Vec3(0, radius, 0);

    const physics::BodyId self = own_body();
    const physics::QueryFilter filter{static_cast<physics::LayerMask>(ground_layers), false};
    physics::PhysicsWorld& sim = physics_->simulation();

    // Straight down from the lowest sphere's centre: the distance to the ground below.
    sim.raycast_all(sphere, Vec3(0, -1, 0), radius + ground_probe, hits_, filter);
    for (const physics::Hit& h : hits_) {
        if (h.body == self) continue;
        // The ray starts at the sphere's centre, so the radius comes off: a hit at 0.34 with
        // radius 0.3 is ground at 0.04.
        ground_distance = std::max(h.distance - radius, 0.0f);
        ground_normal_ = h.normal;
        // Taking the first hit that is not the hero relies on raycast_all listing the nearest
        // first.
        break;
    }
    // The sphere itself, grown by the grounding distance: catches ledges the ray passes beside.
    sim.overlap_sphere(sphere, radius + ground_max_distance, hits_, filter);
    for (const physics::Hit& h : hits_) {
        if (h.body == self) continue;
        const bool inside = h.distance <= 1e-5f;
        if (!inside && h.normal.y <= 0.1f) continue;  // a wall beside or above the sphere
        // A distance near 0 means the centre is already inside a collider: that is contact, but
        // the hit's normal is not used.
        const float d = inside ? 0.0f : std::max(h.distance - radius, 0.0f);
        if (d < ground_distance) {
            ground_distance = d;
            if (!inside) ground_normal_ = h.normal;
        }
    }

    if (ground_distance <= ground_max_distance) {
        is_grounded = true;
        is_jumping = false;
        // Landing ends a glide at once.
        if (animator* a = anim_.get()) a->set_bool(p_gliding_, false);
        if (body* b = body_.get()) b->set_drag(0.0f);
        // The clamp keeps rounding from pushing acos out of its domain. A normal with y 0.5 is a
        // 60 degree slope, which slides at the default limit of 45.
        const float slope = glm::degrees(std::acos(std::clamp(ground_normal_.y, -1.0f, 1.0f)));
        is_sliding = slope > slope_limit;
    }
}

Vec3 hero_controller::move_direction() const {
    Vec2 in = input;
    const float len = glm::length(in);
    // Diagonal input (1, 1) is cut to length 1, so it is no faster; shorter input keeps its length
    // and gives a slower run.
    if (len > 1.0f) in /= len;
    Vec3 forward(0, 0, 1);
    if (const GameObject* cam = camera.get()) {
        const Vec3 f = flat(cam->forward());
        // A camera looking straight down has no flat heading, and +Z stays in use.
        if (glm::length(f) > 1e-4f) forward = glm::normalize(f);
    }
    const Vec3 right(forward.z, 0.0f, -forward.x);
    return right * in.x + forward * in.y;
}

void hero_controller::face(Vec3 direction, float dt) {
    if (glm::length(direction) < 1e-3f) return;
    const float d = delta_angle(yaw_, yaw_of(direction));
    const float step = rotation_speed * dt;
    // At 720 degrees per second and a 0.02 s step he turns at most 14.4 degrees. yaw_ may grow
    // past 360, as delta_angle wraps the difference.
    yaw_ += std::clamp(d, -step, step);
}

void hero_controller::move(float dt) {
    body* b = body_.get();
    if (!b) return;
    Vec3 v = b->velocity();
    velocity = v;
    horizontal_speed = glm::length(flat(v));
    vertical_speed = v.y;
    // The dead do not walk.
    const Vec3 dir = is_dead ? Vec3(0.0f) : move_direction();
    if (is_dead) jump_requested_ = false;

    if (strafing()) {
        if (const GameObject* cam = camera.get()) face(flat(cam->forward()), dt);
    } else {
        face(dir, dt);
    }

    if (is_grounded) {
        Vec3 target = dir * (strafing() ? strafe_speed : free_speed);
        // On ground too steep to stand on he slides downhill, the way the ground's normal leans.
        const Vec3 downhill = flat(ground_normal_);
        if (is_sliding && glm::length(downhill) > 1e-4f) target = glm::normalize(downhill) * free_speed;
        // Only the horizontal part is steered; v.y stays as the physics left it. At 30 per second
        // and 0.02 s steps, reaching 5 from rest takes 9 steps.
        const Vec3 h = move_towards(flat(v), flat(target), acceleration * dt);
        v = Vec3(h.x, v.y, h.z);
        if (jump_requested_ && !is_sliding) {
            // The jump must beat world gravity and extra_gravity together: 9.81 + 10 = 19.81, so a
            // height of 2.5 needs a speed of about 9.95. The floor of 0.1 keeps the root real.
            const float g =
                std::max(-(physics_ ? physics_->simulation().gravity().y : -9.81f) - extra_gravity, 0.1f);
            v.y = std::sqrt(2.0f * g * jump_height);
            is_jumping = true;
        }
    } else {
        v.y += extra_gravity * dt;
        // Without input the horizontal velocity is left alone, so he keeps his momentum in the
        // air.
        if (glm::length(dir) > 1e-3f) {
            // With air_control 10 and a 0.02 s step, a fifth of the gap closes each time: from 0
            // toward 9 gives 1.8, then 3.24.
            const Vec3 h = glm::mix(flat(v), dir * airborne_speed, std::clamp(air_control * dt, 0.0f, 1.0f));
            v = Vec3(h.x, v.y, h.z);
        }
    }
    // Cleared even when no jump was possible, so a press in mid-air is not saved for the landing.
    jump_requested_ = false;

    b->set_velocity(v);
    b->set_angular_velocity(Vec3(0.0f));
    // Upright, turned only about the vertical: the capsule never tips over.
    const Quat want = glm::angleAxis(glm::radians(yaw_), Vec3(0, 1, 0));
    GameObject& o = game_object();
    // A quaternion and its negative are the same rotation, hence abs. The rotation is written only
    // when it is off by more than about 0.16 degrees.
    if (std::abs(glm::dot(o.rotation(), want)) < 0.999999f) o.set_rotation(want);
}

void hero_controller::fixed_update() {
    if (p_grounded_ < 0 && anim_ && anim_->ready()) resolve();
    const float dt = world().time().delta();
    check_ground();
    move(dt);
    if (animator* a = anim_.get()) {
        a->set_bool(p_grounded_, is_grounded);
        a->set_float(p_input_vertical_, std::min(glm::length(input), 1.0f));
    }
}

void register_hero_controller() {
    register_enum<hero_controller::LocomotionType>(
        "LocomotionType", {{"free_with_strafe", hero_controller::LocomotionType::free_with_strafe},
                           {"strafe_only", hero_controller::LocomotionType::strafe_only},
                           {"free_only", hero_controller::LocomotionType::free_only}});
    auto r = register_component<hero_controller>("hero_controller");
    // Registers the inherited character fields on the hero's own type, then goes on with the same
    // registrar.
    add_character_fields(r)
        .HC_FIELD(locomotion_type)
        .HC_FIELD(is_strafing)
        .HC_FIELD(free_speed)
        .HC_FIELD(strafe_speed)
        .HC_FIELD(rotation_speed)
        .HC_FIELD(acceleration)
        .HC_FIELD(jump_height)
        .HC_FIELD(airborne_speed)
        .HC_FIELD(air_control)
        .HC_FIELD(extra_gravity)
        .HC_FIELD(ground_max_distance)
        .HC_FIELD(slope_limit)
        .HC_FIELD(ground_layers)
        .HC_FIELD(camera)
        .HC_FIELD(input)
        .HC_FIELD(is_grounded)
        .HC_FIELD(is_sliding)
        .HC_FIELD(is_jumping)
        .HC_FIELD(ground_distance)
        .HC_FIELD(velocity)
        .HC_FIELD(horizontal_speed)
        .HC_FIELD(vertical_speed)
        .HC_OP(jump)
        .HC_OP(CancelGliding)
        .HC_OP(GlidingCollder)
        .HC_OP(GroundCollider);
}

}  // namespace engine
