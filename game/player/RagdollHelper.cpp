/*
 * Drives a small state machine: animated, ragdolled, blendToAnim. getUp records the limp pose of
 * the collected parts along with the hips, head and feet positions, then switches the animator on;
 * after that, after_animation mixes the stored pose over each frame's animated pose with a weight
 * that falls from 1 to 0. Early in the blend the root is also moved, so that the animation plays
 * where the limp body lay. The part list, the bone references and ragdollingEndTime are shared by
 * these steps, so a blend needs a getUp before it.
 */
#include "game/player/RagdollHelper.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/registrar.hpp"
#include "engine/kit/kit.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/ui/waypoint_marker.hpp"
#include "game/enemies/ShootingAI.hpp"

namespace game {

namespace {

using engine::Quat;
using engine::Vec3;
using engine::anim::HumanBone;

constexpr float tiny = 1e-6f;

Vec3 flat(Vec3 v) {
    return Vec3(v.x, 0.0f, v.z);
}

// The rotation turning unit vector `from` onto unit vector `to`; both lie flat, so the half turn
// goes about the vertical.
Quat from_to(Vec3 from, Vec3 to) {
    const float d = glm::dot(from, to);
    // Near a half turn both 1 + d and the cross product shrink to zero, and normalizing them would
    // divide by almost nothing.
    if (d < -1.0f + 1e-6f) return glm::angleAxis(3.14159265358979f, Vec3(0.0f, 1.0f, 0.0f));
    const Vec3 axis = glm::cross(from, to);
    // Normalizing (1 + cos, axis * sin) gives the half-angle quaternion without trigonometry: for
    // a quarter turn d is 0 and the axis has length 1, so w becomes 0.707, the cosine of 45
    // degrees.
    return glm::normalize(Quat(1.0f + d, axis.x, axis.y, axis.z));
}

// Walks depth first and puts a parent in before its children, the order in which after_animation
// later writes the rotations. An inactive object leaves out its whole subtree.
void add_parts(engine::GameObject& o, std::vector<BodyPart>& out) {
    if (!o.active_in_hierarchy()) return;
    out.push_back(BodyPart{engine::ObjectRef(&o), o.position(), o.rotation()});
    for (engine::GameObject* c : o.children()) add_parts(*c, out);
}

Vec3 midpoint(const engine::ObjectRef& a, const engine::ObjectRef& b) {
    return (a->position() + b->position()) * 0.5f;
}

}  // namespace

void RagdollHelper::start() {
    collect_parts();
    anim = get_component<engine::animator>();
    if (engine::animator* a = anim.get()) {
        p_back_ = a->parameter_id("GetUpFromBack");
        p_belly_ = a->parameter_id("GetUpFromBelly");
    }
}

void RagdollHelper::collect_parts() {
    collected_ = true;
    bodyParts.clear();
    add_parts(game_object(), bodyParts);
}

// Covers both kinds of enemy, the kit's controller and the gunman; an object with neither counts
// as alive.
bool RagdollHelper::enemy_dead() const {
    if (const auto* ai = get_component<engine::ai_controller>();
        ai && (ai->dead() || ai->current_health <= 0.0f))
        return true;
    if (const auto* gunman = get_component<ShootingAI>(); gunman && gunman->Health <= 0) return true;
    return false;
}

void RagdollHelper::CallGetUp(float seconds) {
    // Both calls are scheduled by operation name, so the strings must match the registered ones.
    // Each checks for death again when its time comes, not now.
    invoke("getUp", seconds);
    invoke("turnOn", seconds);
}

void RagdollHelper::getUp() {
    if (enemy_dead()) return;
    if (!collected_) collect_parts();
    engine::animator* a = anim.get();
    if (!a) a = get_component<engine::animator>();
    if (!a) return;
    anim = a;
    hips_ = a->bone(HumanBone::hips);
    head_ = a->bone(HumanBone::head);
    left_foot_ = a->bone(HumanBone::left_foot);
    right_foot_ = a->bone(HumanBone::right_foot);
    left_toes_ = a->bone(HumanBone::left_toes);
    right_toes_ = a->bone(HumanBone::right_toes);
    // Checked before the state, the clock or the animator is touched, so a skeleton lacking one of
    // these bones starts no blend.
    if (!hips_ || !head_ || !left_foot_ || !right_foot_ || !left_toes_ || !right_toes_) {
        world().log().warning(game_object().path() + ": RagdollHelper needs a humanoid skeleton");
        return;
    }
    // The ids are still -1 when start found no animator.
    if (p_back_ < 0) p_back_ = a->parameter_id("GetUpFromBack");
    if (p_belly_ < 0) p_belly_ = a->parameter_id("GetUpFromBelly");

    // Time zero for blend_amount and for the period in which the root is moved.
    ragdollingEndTime = static_cast<float>(world().time().time());
    a->set_enabled(true);
    state = RagdollState::blendToAnim;
    // The limp pose has to be read before the animation next poses the bones, or there would be
    // nothing left to blend from.
    for (BodyPart& part : bodyParts)
        if (engine::GameObject* o = part.transform.get()) {
            part.storedPosition = o->position();
            part.storedRotation = o->rotation();
        }
    ragdolledFeetPosition = midpoint(left_toes_, right_toes_);
    ragdolledHeadPosition = head_->position();
    ragdolledHipPosition = hips_->position();
    // Hips facing upwards mean the body lies on its back; otherwise it gets up from the belly.
    if (hips_->forward().y > 0.0f)
        a->set_bool(p_back_, true);
    else
        a->set_bool(p_belly_, true);
}

void RagdollHelper::turnOn() {
    if (enemy_dead()) return;
    if (auto* ai = get_component<engine::ai_controller>()) ai->set_enabled(true);
    if (auto* gunman = get_component<ShootingAI>()) gunman->set_enabled(true);
    if (auto* marker = get_component<engine::waypoint_marker>()) marker->show();
    if (auto* agent = get_component<engine::nav_agent>()) agent->set_enabled(true);
}

// Acts on two changes only: animated to limp, and limp to getting up. Asking for a ragdoll during
// a blend, or for none while animated, does nothing.
void RagdollHelper::set_ragdolled(bool value) {
    if (value && state == RagdollState::animated) {
        if (engine::animator* a = anim.get()) a->set_enabled(false);
        state = RagdollState::ragdolled;
    } else if (!value && state == RagdollState::ragdolled) {
        getUp();
    }
}

float RagdollHelper::blend_amount(double now) const {
    // With the defaults of 0.05 and 0.5, a time 0.3 s after ragdollingEndTime gives elapsed 0.25
    // and a weight of 0.5. Before 0.05 s elapsed is negative and the clamp holds 1; from 0.55 s on
    // the weight is 0.
    const double elapsed = now - static_cast<double>(ragdollingEndTime) - mecanimToGetUpTransitionTime;
    // No blend time (or a negative one) swaps to the animation at once instead of dividing by it.
    if (!(ragdollToMecanimBlendTime > 0.0f)) return elapsed <= 0.0 ? 1.0f : 0.0f;
    return static_cast<float>(std::clamp(1.0 - elapsed / ragdollToMecanimBlendTime, 0.0, 1.0));
}

void RagdollHelper::replace_root(engine::animator&) {
    engine::GameObject& root = game_object();
    // Shifting the root by the gap between limp and animated hips carries the animated hips onto
    // the spot where the limp ones lay.
    Vec3 placed = root.position() + (ragdolledHipPosition - hips_->position());
    float height = 0.0f;
    if (auto* physics = world().service<engine::PhysicsSystem>()) {
        physics->raycast_all(placed, Vec3(0.0f, -1.0f, 0.0f), 1e6f, hits_);
        for (const engine::RaycastHit& h : hits_) {
            const engine::GameObject* o = h.game_object();
            // The body's own colliders lie under the hips as well and must not be taken for
            // ground.
            if (o && engine::is_part_of(*o, root)) continue;
            // Keeps the highest hit below the start point. As height starts at 0, a ray that meets
            // nothing gives 0.
            height = std::max(height, h.point.y);
        }
    }
    placed.y = height;
    root.set_position(placed);

    // The heading from feet to head, with height removed so that the root only turns about the
    // vertical.
    const Vec3 limp = flat(ragdolledHeadPosition - ragdolledFeetPosition);
    const Vec3 animated = flat(head_->position() - midpoint(left_foot_, right_foot_));
    // A body whose head lies over its feet has no direction to turn to: keep the rotation.
    if (glm::length(limp) < tiny || glm::length(animated) < tiny) return;
    root.set_rotation(root.rotation() * from_to(glm::normalize(animated), glm::normalize(limp)));
}

void RagdollHelper::after_animation() {
    engine::animator* a = anim.get();
    if (!a) return;
    // Cleared after each animation pass, so a flag raised by getUp asks for one get-up and does
    // not start it again.
    a->set_bool(p_belly_, false);
    a->set_bool(p_back_, false);
    if (state != RagdollState::blendToAnim || !hips_ || !head_ || !left_foot_ || !right_foot_) return;
    const double now = world().time().time();
    // Repeated through the transition time because the animated hips may still move between
    // frames; the weight is 1 throughout it, so the limp pose hides these shifts.
    if (now <= static_cast<double>(ragdollingEndTime) + mecanimToGetUpTransitionTime) replace_root(*a);
    const float amount = blend_amount(now);
    const engine::GameObject* root = &game_object();
    const engine::GameObject* hips = hips_.get();
    for (const BodyPart& part : bodyParts) {
        engine::GameObject* o = part.transform.get();
        // The root is left out because replace_root places it, and blending it back would undo
        // that.
        if (!o || o == root) continue;
        // Only the hips take a stored position; the other parts just turn, and so keep their
        // distance from their parents.
        if (o == hips) o->set_position(glm::mix(o->position(), part.storedPosition, amount));
        o->set_rotation(glm::slerp(o->rotation(), part.storedRotation, amount));
    }
    // The clamp yields exactly 0 at the end of the blend, so the equality test is reached.
    if (amount == 0.0f) state = RagdollState::animated;
}

void register_RagdollHelper() {
    engine::register_enum<RagdollHelper::RagdollState>(
        "RagdollHelper.RagdollState", {{"animated", RagdollHelper::RagdollState::animated},
                                       {"ragdolled", RagdollHelper::RagdollState::ragdolled},
                                       {"blendToAnim", RagdollHelper::RagdollState::blendToAnim}});
    engine::register_component<RagdollHelper>("RagdollHelper")
        .HC_FIELD(state)
        .HC_FIELD(ragdollToMecanimBlendTime)
        .HC_FIELD(mecanimToGetUpTransitionTime)
        .HC_FIELD(ragdollingEndTime)
        .HC_FIELD(ragdolledHipPosition)
        .HC_FIELD(ragdolledHeadPosition)
        .HC_FIELD(ragdolledFeetPosition)
        .HC_FIELD(anim)
        .HC_OP(CallGetUp)
        .HC_OP(getUp)
        .HC_OP(turnOn)
        .HC_OP(set_ragdolled)
        .HC_OP(setKinematic);
}

}  // namespace game
