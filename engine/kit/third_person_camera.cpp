/*
 * Places the camera behind its target on each late update, from a yaw and pitch turned by look()
 * and a framing eased toward the current state's. change_state() only switches the name; the next
 * place() picks the values up through wanted(), then blends, clamps the pitch, follows the target
 * and pulls in front of obstacles. start() runs the same placement once, after taking the target's
 * heading.
 */
#include "engine/kit/third_person_camera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/registrar.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/camera.hpp"

namespace engine {

namespace {

constexpr float clip_margin = 0.2f;  // kept between the camera and what blocks it

float ease(float from, float to, float t) {
    return from + (to - from) * t;
}

}  // namespace

void third_person_camera::start() {
    if (const GameObject* t = target.get()) yaw = euler_degrees_from_quat(t->rotation()).y;
    blended_ = wanted();
    hits_.reserve(8);
    // A zero step still places the camera fully, because the first placement ignores dt.
    place(0.0f);
}

const camera_state_values* third_person_camera::find_state(std::string_view name) const {
    for (const camera_state_values& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

bool third_person_camera::has_state(std::string_view name) const {
    return find_state(name) != nullptr;
}

// A current_state missing from the list gives the first listed state, and an empty list gives the
// static fallback, so the returned reference outlives the call.
const camera_state_values& third_person_camera::wanted() const {
    static const camera_state_values fallback{"Default"};
    if (const camera_state_values* s = find_state(current_state)) return *s;
    return states.empty() ? fallback : states.front();
}

void third_person_camera::change_state(std::string name) {
    if (name != current_state && has_state(name)) current_state = std::move(name);
}

void third_person_camera::look(Vec2 stick, float dt) {
    // fmod keeps the sign, so yaw stays between -360 and 360 and may be negative.
    yaw = std::fmod(yaw + stick.x * look_speed.x * dt, 360.0f);
    // Positive pitch looks down, so a positive stick y raises the view: 0.5 held for 0.1 s at 120
    // degrees per second takes off 6 degrees.
    pitch -= stick.y * look_speed.y * dt;
    pitch = std::clamp(pitch, wanted().min_pitch, wanted().max_pitch);
}

Vec3 third_person_camera::planar_forward() const {
    const float r = glm::radians(yaw);
    return Vec3(std::sin(r), 0.0f, std::cos(r));
}

void third_person_camera::late_update() {
    place(world().time().real_delta());
}

void third_person_camera::place(float dt) {
    const camera_state_values& w = wanted();
    const bool first = !placed_;
    // The exponential makes the blend independent of frame rate: two half steps cover as much as
    // one whole step. At blend_speed 5 and dt 0.1, t is about 0.39.
    const float t = first ? 1.0f : 1.0f - std::exp(-blend_speed * dt);
    blended_.name = w.name;
    blended_.distance = ease(blended_.distance, w.distance, t);
    blended_.height = ease(blended_.height, w.height, t);
    blended_.right = ease(blended_.right, w.right, t);
    blended_.fov = ease(blended_.fov, w.fov, t);
    // The pitch limits switch at once instead of easing, so a narrower state can turn the view in
    // a single frame.
    blended_.min_pitch = w.min_pitch;
    blended_.max_pitch = w.max_pitch;
    pitch = std::clamp(pitch, w.min_pitch, w.max_pitch);

    // The state's field of view reaches the camera this object renders with.
    if (auto* view = get_component<camera>()) view->fov = blended_.fov;

    GameObject* tgt = target.get();
    // Leaves before placed_ is set, so the first placement that has a target still snaps to it.
    if (!tgt) return;
    placed_ = true;
    const Vec3 at = tgt->position();
    followed_ =
        first || follow_speed <= 0.0f ? at : glm::mix(followed_, at, 1.0f - std::exp(-follow_speed * dt));
    const Quat rot = quat_from_euler_degrees(Vec3(pitch, yaw, 0.0f));
    const Vec3 pivot = followed_ + Vec3(0, blended_.height, 0);
    const Vec3 wanted_pos = pivot + rot * Vec3(blended_.right, 0.0f, -blended_.distance);
    Vec3 pos = wanted_pos;

    const Vec3 span = wanted_pos - pivot;
    const float length = glm::length(span);
    PhysicsSystem* physics = world().service<PhysicsSystem>();
    if (physics && length > 1e-4f) {
        const physics::QueryFilter filter{static_cast<physics::LayerMask>(clip_layers), false};
        // The ray runs clip_margin past the wanted spot, so a wall just behind the camera pulls it
        // in as well.
        physics->raycast_all(pivot, span / length, length + clip_margin, hits_, filter);
        for (const RaycastHit& h : hits_) {
            // The target's own colliders never block the view of it.
            GameObject* o = h.collider ? &h.collider->game_object() : nullptr;
            if (o && o->root() == tgt->root()) continue;
            // A hit at 3.0 puts the camera 2.8 from the pivot; the 0.1 floor keeps it from
            // reaching or passing the pivot when the hit is very close. Taking the first foreign
            // hit relies on hits_ being ordered nearest first.
            pos = pivot + span * (std::max(h.distance - clip_margin, 0.1f) / length);
            break;
        }
    }
    game_object().set_position_and_rotation(pos, rot);
}

void register_third_person_camera() {
    register_record<camera_state_values>("camera_state")
        .HC_FIELD(name)
        .HC_FIELD(distance)
        .HC_FIELD(height)
        .HC_FIELD(right)
        .HC_FIELD(fov)
        .HC_FIELD(min_pitch)
        .HC_FIELD(max_pitch);
    register_component<third_person_camera>("third_person_camera")
        .HC_FIELD(target)
        .HC_FIELD(states)
        .HC_FIELD(current_state)
        .HC_FIELD(look_speed)
        .HC_FIELD(blend_speed)
        .HC_FIELD(follow_speed)
        .HC_FIELD(clip_layers)
        .HC_FIELD(yaw)
        .HC_FIELD(pitch)
        .HC_OP(change_state);
}

}  // namespace engine
