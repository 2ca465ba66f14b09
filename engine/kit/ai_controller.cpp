/*
 * Drives a melee enemy from one update that keeps or drops the current target, searches for a new
 * one when there is none, lands a blow whose delay has run out, and then attacks, chases or
 * patrols. Chasing and patrolling share one navigation agent and one record of the destination
 * last sent to it (sent_, sent_to_), so code that changes the goal clears sent_ to make the next
 * move ask for a path. Damage and death arrive through callbacks that change the same target,
 * state and timers between updates.
 */
#include "engine/kit/ai_controller.hpp"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.hpp"
#include "engine/kit/character_fields.hpp"
#include "engine/kit/melee_manager.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/primitive_colliders.hpp"

namespace engine {

namespace {

constexpr float pi = 3.14159265358979f;
constexpr float turn_speed = 360.0f;     // degrees per second while facing a target
constexpr float resend_distance = 0.5f;  // the target moves this far before the path is asked again
// Added to attack_distance when the blow lands, so a target that steps back during the swing can
// still be hit: with the defaults, a swing starts within 1.5 and lands within 2.0.
constexpr float blow_reach_slack = 0.5f;

Vec3 flat(Vec3 v) {
    return Vec3(v.x, 0.0f, v.z);
}

// The object a tagged collider stands for: its own, or its body's when that one carries the tag.
GameObject* tagged_object(Collider& c, const std::string& tag) {
    GameObject& o = c.game_object();
    if (o.compare_tag(tag)) return &o;
    // A collider on an untagged limb yields the tagged body's object, so later distances are
    // measured to the body's position, not the limb's.
    if (body* b = c.attached_body(); b && b->game_object().compare_tag(tag)) return &b->game_object();
    return nullptr;
}

}  // namespace

// Null when the object has no agent. Each call scans the component list again, and callers also
// check enabled() before giving orders.
nav_agent* ai_controller::agent() const {
    return get_component<nav_agent>();
}

// Only the first child is looked at, so reordering the children changes detection. A null result
// makes the search fall back to a sphere of max_detect_distance around the character.
sphere_collider* ai_controller::detection_sphere() const {
    const auto& children = game_object().children();
    return children.empty() ? nullptr : children.front()->get_component<sphere_collider>();
}

void ai_controller::start() {
    state = waypoints.empty() ? State::idle : State::patrol;
}

void ai_controller::update() {
    character::update();
    if (is_dead) return;
    const float dt = world().time().delta();
    if (attack_timer_ > 0.0f) attack_timer_ -= dt;

    GameObject* target = current_target.get();
    if (target) {
        // The character may sit on the target or on one of its ancestors. A target with none can
        // still be lost by distance or by being inactive.
        const character* c = target->get_component_in_parent<character>();
        const float d = glm::length(target->position() - game_object().position());
        if ((c && c->dead()) || d > lose_target_distance || !target->active_in_hierarchy()) {
            current_target = nullptr;
            target = nullptr;
            sent_ = false;
        }
    }
    // Searching after the drop lets a replacement be picked and acted on in the same update.
    if (!target) {
        look_for_target();
        target = current_target.get();
    }

    // A negative timer means no blow is pending. This runs before attack() can set the timer, so
    // even a delay of 0 lands on the following update. The reach is checked against whatever the
    // current target is by then, and a blow out of reach is simply lost.
    if (blow_timer_ >= 0.0f) {
        blow_timer_ -= dt;
        if (blow_timer_ < 0.0f && target &&
            glm::length(target->position() - game_object().position()) <=
                attack_distance + blow_reach_slack) {
            Damage d;
            d.damage_value = attack_damage;
            d.sender = ObjectRef(&game_object());
            d.hit_position = target->position() + Vec3(0.0f, 1.0f, 0.0f);
            apply_melee_damage(*target, d, &game_object());
        }
    }

    if (target) {
        const float d = glm::length(target->position() - game_object().position());
        if (d <= attack_distance)
            attack(*target, dt);
        else
            chase(*target, d);
    } else {
        patrol();
    }

    if (auto* a = get_component<animator>()) {
        const nav_agent* n = agent();
        const float speed = n && n->enabled() ? glm::length(n->velocity()) : 0.0f;
        // Scaled by chase speed, so with the defaults a patrol at 1.5 gives about 0.43 and a full
        // chase gives 1. A chase speed of zero gives 0 instead of dividing by it.
        a->set_float("InputVertical",
                     chase_speed > 0.0f ? std::clamp(speed / chase_speed, 0.0f, 1.0f) : 0.0f);
    }
}

void ai_controller::look_for_target() {
    PhysicsSystem* physics = world().service<PhysicsSystem>();
    if (!physics) return;
    Vec3 center = game_object().position();
    float radius = max_detect_distance;
    if (const sphere_collider* s = detection_sphere()) {
        const GameObject& o = s->game_object();
        const Vec3 scale = glm::abs(o.lossy_scale());
        center = o.transform_point(s->center);
        // The largest axis scales the radius: radius 5 under a scale of (1, 2, 1) searches 10.
        // can_see() still applies max_detect_distance from the character itself, so a bigger
        // sphere does not extend sight.
        radius = s->radius * std::max({scale.x, scale.y, scale.z});
    }
    physics::QueryFilter filter;
    filter.hit_triggers = false;
    const std::size_t n = physics->overlap_sphere(center, radius, std::span<Collider*>(found_), filter);
    // The first candidate that passes wins, not the nearest one.
    for (std::size_t i = 0; i < n; ++i) {
        if (!found_[i]) continue;
        GameObject* candidate = tagged_object(*found_[i], target_tag);
        if (!candidate || is_part_of(*candidate, game_object())) continue;
        if (const character* c = candidate->get_component_in_parent<character>(); c && c->dead()) continue;
        if (can_see(*candidate)) {
            current_target = ObjectRef(candidate);
            sent_ = false;
            return;
        }
    }
}

bool ai_controller::can_see(const GameObject& target) const {
    const GameObject& self = game_object();
    const Vec3 to = target.position() - self.position();
    const float d = glm::length(to);
    if (d <= min_detect_distance) return true;
    if (d > max_detect_distance) return false;
    const Vec3 ahead = flat(self.forward());
    const Vec3 toward = flat(to);
    // A target almost straight above or below has no usable horizontal direction, so the cone test
    // is skipped and only the sight line decides.
    if (glm::length(toward) > 1e-4f && glm::length(ahead) > 1e-4f) {
        const float cosine = glm::dot(glm::normalize(ahead), glm::normalize(toward));
        // Rounding can push the cosine just past 1, where acos gives NaN. The result is compared
        // with half the cone, so a field of view of 120 accepts up to 60 degrees to either side.
        const float angle = std::acos(std::clamp(cosine, -1.0f, 1.0f)) * 180.0f / pi;
        if (angle > field_of_view * 0.5f) return false;
    }
    PhysicsSystem* physics = world().service<PhysicsSystem>();
    if (!physics) return true;
    const Vec3 eye = self.position() + Vec3(0.0f, eye_height, 0.0f);
    const Vec3 aim = target.position() + Vec3(0.0f, 1.0f, 0.0f);
    physics::QueryFilter filter;
    filter.hit_triggers = false;
    static std::vector<RaycastHit> hits;  // reused: sight checks run every frame without a target
    physics->raycast_all(eye, aim - eye, glm::length(aim - eye), hits, filter);
    // The character's own colliders are passed over, and the first other object in the list
    // settles the answer. With no such hit, nothing stands in the way and the target counts as
    // seen.
    for (const RaycastHit& h : hits) {
        const GameObject* hit = h.game_object();
        if (!hit || is_part_of(*hit, self)) continue;
        const body* b = h.rigidbody();
        return is_part_of(*hit, target) || (b && is_part_of(b->game_object(), target));
    }
    return true;
}

void ai_controller::chase(GameObject& target, float) {
    state = State::chase;
    nav_agent* n = agent();
    if (!n || !n->enabled()) return;
    n->set_speed(chase_speed);
    const Vec3 p = target.position();
    // Measured from the point last sent, not from the previous update, so slow drift adds up until
    // it passes 0.5 and triggers a new request.
    if (!sent_ || glm::length(p - sent_to_) > resend_distance) {
        n->set_destination(p);
        sent_to_ = p;
        sent_ = true;
    }
}

void ai_controller::attack(GameObject& target, float dt) {
    state = State::attack;
    if (nav_agent* n = agent(); n && n->enabled() && n->has_path()) n->stop();
    // The path was dropped, so a chase or patrol that follows has to send its destination again.
    sent_ = false;
    face(target.position(), dt);
    // Turning comes before this check, so the enemy keeps facing the target while it waits for the
    // next swing.
    if (attack_timer_ > 0.0f) return;
    attack_timer_ = attack_interval;
    melee_manager* m = get_component<melee_manager>();
    if (auto* a = get_component<animator>()) {
        a->set_int("AttackID", m ? m->attack_id : 0);
        a->set_trigger("WeakAttack");
    }
    // Without a melee manager the timed blow is used even when use_hit_volumes is set.
    // attack_hit_delay must stay below attack_interval: with a delay of 0.4 and an interval of
    // 0.3, each new swing would restart the countdown before it ran out.
    if (use_hit_volumes && m)
        m->begin_attack(false);
    else
        blow_timer_ = attack_hit_delay;
}

void ai_controller::patrol() {
    nav_agent* n = agent();
    if (waypoints.empty()) {
        state = State::idle;
        if (n && n->enabled() && n->has_path()) n->stop();
        sent_ = false;
        return;
    }
    state = State::patrol;
    // The index is a registered field and the list can change size, so it is brought into range
    // before use.
    current_waypoint = std::clamp(current_waypoint, 0, static_cast<int>(waypoints.size()) - 1);
    GameObject* w = waypoints[static_cast<std::size_t>(current_waypoint)].get();
    if (!w) return;
    // Height is ignored here. On arrival the index wraps, from 2 back to 0 with three waypoints,
    // and the new destination goes out on the next update.
    if (glm::length(flat(w->position() - game_object().position())) < waypoint_radius) {
        current_waypoint = (current_waypoint + 1) % static_cast<int>(waypoints.size());
        sent_ = false;
        return;
    }
    if (!n || !n->enabled()) return;
    n->set_speed(walk_speed);
    if (!sent_) {
        n->set_destination(w->position());
        sent_to_ = w->position();
        sent_ = true;
    }
}

void ai_controller::face(Vec3 point, float dt) {
    const Vec3 toward = flat(point - game_object().position());
    const Vec3 ahead = flat(game_object().forward());
    if (glm::length(toward) < 1e-4f || glm::length(ahead) < 1e-4f) return;
    // Yaw is measured from +z towards +x, matching the rotation about y built below.
    const float now = std::atan2(ahead.x, ahead.z);
    // Wrapped to the shorter way round: from 170 to -170 degrees the raw difference is -340, which
    // becomes 20.
    float turn = std::atan2(toward.x, toward.z) - now;
    while (turn > pi) turn -= 2.0f * pi;
    while (turn < -pi) turn += 2.0f * pi;
    // At dt 0.02 this allows 7.2 degrees. The rotation set afterwards is yaw alone, so any pitch
    // or roll is discarded.
    const float most = turn_speed * pi / 180.0f * dt;
    const float yaw = now + std::clamp(turn, -most, most);
    game_object().set_rotation(glm::angleAxis(yaw, Vec3(0.0f, 1.0f, 0.0f)));
}

// Replaces even a living target and skips the sight test. The sender itself must carry the tag,
// and the next update still drops it if it is dead, inactive or too far away.
void ai_controller::on_damaged(const Damage& damage) {
    GameObject* sender = damage.sender.get();
    if (sender && sender->compare_tag(target_tag) && !is_part_of(*sender, game_object())) {
        current_target = ObjectRef(sender);
        sent_ = false;
    }
}

void ai_controller::on_death() {
    state = State::dead;
    // Cancels a swing already under way, so its blow does not land after death.
    blow_timer_ = -1.0f;
    if (nav_agent* n = agent(); n && n->enabled()) n->stop();
}

void register_ai_controller() {
    register_enum<ai_controller::State>("ai_controller.State", {{"idle", ai_controller::State::idle},
                                                                {"patrol", ai_controller::State::patrol},
                                                                {"chase", ai_controller::State::chase},
                                                                {"attack", ai_controller::State::attack},
                                                                {"dead", ai_controller::State::dead}});
    auto r = register_component<ai_controller>("ai_controller");
    // The base character's fields go in first, then this controller's own. The timers and the
    // sent_ record stay out of the registered set.
    add_character_fields(r)
        .HC_FIELD(max_detect_distance)
        .HC_FIELD(min_detect_distance)
        .HC_FIELD(field_of_view)
        .HC_FIELD(lose_target_distance)
        .HC_FIELD(target_tag)
        .HC_FIELD(eye_height)
        .HC_FIELD(walk_speed)
        .HC_FIELD(chase_speed)
        .HC_FIELD(attack_distance)
        .HC_FIELD(attack_interval)
        .HC_FIELD(attack_hit_delay)
        .HC_FIELD(attack_damage)
        .HC_FIELD(use_hit_volumes)
        .HC_FIELD(waypoint_radius)
        .HC_FIELD(waypoints)
        .HC_FIELD(state)
        .HC_FIELD(current_target)
        .HC_FIELD(current_waypoint);
}

}  // namespace engine
