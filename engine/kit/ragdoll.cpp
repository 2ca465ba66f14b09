/*
 * Switches a character between animated and limp, and can build the bodies, colliders and joints
 * that this needs. collect_bones caches the bone bodies and the object's own colliders; go_limp
 * and go_animated then flip both sets together with the animator, and limp_ records which side is
 * in force. update chooses between them from the character's death and the animator's switch,
 * while apply_damage can call go_limp directly. Bones added after a collection are not switched
 * until the next one.
 */
#include "engine/kit/ragdoll.hpp"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/registrar.hpp"
#include "engine/kit/character.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/collision.hpp"
#include "engine/physics/joints.hpp"
#include "engine/physics/primitive_colliders.hpp"

namespace engine {

namespace {

using anim::HumanBone;

enum class Shape { box, sphere, capsule };
enum class Joint { none, cone, hinge };

// One bone of the humanoid build. Sizes are in units of the torso (hips to head); axes name the
// character's own directions: 0 right, 1 up, 2 forward, 3 along the bone toward `end`.
struct Part {
    HumanBone bone;
    Shape shape;
    HumanBone end;  // the bone the shape reaches to
    float thickness;
    float mass_share;
    Joint joint;
    int axis;
    int secondary;
    float a, b, c;  // cone: swing, swing 2, twist; hinge: min, max
};

// Order matters: a bone's joint looks for a body above it, so parents come before their children.
// The hips are the root and have no joint. Elbows and knees turn about the same axis with opposite
// signs, -130 to 0 against 0 to 130, so they fold in opposite directions.
constexpr Part humanoid_parts[] = {
    {HumanBone::hips, Shape::box, HumanBone::spine, 0.45f, 0.16f, Joint::none, 0, 0, 0, 0, 0},
    {HumanBone::chest, Shape::box, HumanBone::neck, 0.55f, 0.24f, Joint::cone, 1, 0, 25, 25, 20},
    {HumanBone::head, Shape::sphere, HumanBone::head, 0.17f, 0.08f, Joint::cone, 1, 0, 40, 40, 40},
    {HumanBone::left_upper_arm, Shape::capsule, HumanBone::left_lower_arm, 0.08f, 0.03f, Joint::cone, 3, 2,
     70, 70, 40},
    {HumanBone::left_lower_arm, Shape::capsule, HumanBone::left_hand, 0.07f, 0.02f, Joint::hinge, 0, 2, -130,
     0, 0},
    {HumanBone::right_upper_arm, Shape::capsule, HumanBone::right_lower_arm, 0.08f, 0.03f, Joint::cone, 3, 2,
     70, 70, 40},
    {HumanBone::right_lower_arm, Shape::capsule, HumanBone::right_hand, 0.07f, 0.02f, Joint::hinge, 0, 2,
     -130, 0, 0},
    {HumanBone::left_upper_leg, Shape::capsule, HumanBone::left_lower_leg, 0.1f, 0.12f, Joint::cone, 3, 2, 70,
     30, 20},
    {HumanBone::left_lower_leg, Shape::capsule, HumanBone::left_foot, 0.08f, 0.05f, Joint::hinge, 0, 2, 0,
     130, 0},
    {HumanBone::right_upper_leg, Shape::capsule, HumanBone::right_lower_leg, 0.1f, 0.12f, Joint::cone, 3, 2,
     70, 30, 20},
    {HumanBone::right_lower_leg, Shape::capsule, HumanBone::right_foot, 0.08f, 0.05f, Joint::hinge, 0, 2, 0,
     130, 0},
};

// Index of the component largest in size, sign ignored: (0.1, -0.4, 0.2) gives 1. Ties go to the
// earlier axis, and a zero vector gives 0.
int dominant_axis(Vec3 v) {
    const Vec3 a = glm::abs(v);
    return a.x >= a.y && a.x >= a.z ? 0 : (a.y >= a.z ? 1 : 2);
}

}  // namespace

character* ragdoll::owner() const {
    return game_object().get_component_in_parent<character>();
}

void ragdoll::awake() {
    if (build_on_awake) build_humanoid();
    // Needed even after a build, which returns early without an animator or hips bone and then
    // collects nothing.
    collect_bones();
    set_bones_kinematic(!limp_);
}

void ragdoll::start() {
    if (!collected_) collect_bones();
}

void ragdoll::collect_bones() {
    collected_ = true;
    bones_.clear();
    std::vector<body*> found;
    game_object().get_components_in_children<body>(found, true);
    for (body* b : found)
        if (&b->game_object() != &game_object()) bones_.emplace_back(b);
    own_colliders_.clear();
    std::vector<Collider*> own;
    game_object().get_components<Collider>(own);
    for (Collider* c : own) own_colliders_.emplace_back(c);
}

void ragdoll::set_bones_kinematic(bool kinematic) {
    for (const Handle<body>& h : bones_)
        if (body* b = h.get()) b->set_kinematic(kinematic);
}

void ragdoll::go_limp() {
    if (limp_) return;
    limp_ = true;
    // The animator has to go off here: update stands a living character up again when it finds the
    // ragdoll limp and the animator on.
    if (auto* a = get_component<animator>()) a->set_enabled(false);
    if (auto* agent = get_component<nav_agent>()) agent->set_enabled(false);
    for (const Handle<Collider>& c : own_colliders_)
        if (Collider* col = c.get()) col->set_enabled(false);
    set_bones_kinematic(false);
    on_limp.invoke();
}

void ragdoll::go_animated() {
    if (!limp_) return;
    limp_ = false;
    set_bones_kinematic(true);
    for (const Handle<Collider>& c : own_colliders_)
        if (Collider* col = c.get()) col->set_enabled(true);
    // Left off, the animator would make the next update call go_limp again.
    if (auto* a = get_component<animator>()) a->set_enabled(true);
}

void ragdoll::update() {
    const character* c = owner();
    if (!limp_ && limp_on_death && c && c->dead()) {
        go_limp();
        return;
    }
    // The ragdoll follows the animator's switch: whoever turns the animation off lets the body fall,
    // and turning it back on stands it up again (a dead character stays limp).
    const animator* a = get_component<animator>();
    if (!a) return;
    // Without the death test below, a dead character whose animator is switched on would stand up
    // for one update and drop again on the next.
    if (!limp_ && !a->enabled())
        go_limp();
    else if (limp_ && a->enabled() && !(c && c->dead() && limp_on_death))
        go_animated();
}

void ragdoll::on_ragdoll_collision(const RagdollCollision& hit) {
    if (!limp_ || !hit.collision) return;
    if (glm::length(hit.collision->relative_velocity) < impact_sound_speed) return;
    ++hard_impacts_;
    if (!impact_sound.empty())
        if (auto* s = get_component<audio_source>()) {
            s->clip = impact_sound;
            s->play_one_shot();
        }
}

void ragdoll::apply_damage(const Damage& damage) {
    character* c = owner();
    if (c && !c->dead()) c->take_damage(damage, damage.hit_reaction);
    // Read after the damage was taken, so the blow that kills also drops the body in the same
    // call. active_ragdoll drops it even when there is no character.
    if (damage.active_ragdoll || (limp_on_death && c && c->dead())) go_limp();
}

void ragdoll::build_humanoid() {
    auto* a = get_component<animator>();
    if (!a) return;
    GameObject* hips = a->bone(HumanBone::hips);
    GameObject* head = a->bone(HumanBone::head);
    if (!hips) return;
    // Scales the table to the skeleton: hips at height 1.0 and head at 1.6 give 0.6, so the chest
    // thickness is 0.55 * 0.6 = 0.33. The floor of 0.2 keeps shapes from vanishing when the two
    // bones nearly coincide.
    const float torso = head ? std::max(0.2f, glm::length(head->position() - hips->position())) : 0.7f;
    GameObject& self = game_object();

    // A full skeleton's shares add up to 0.92, not 1, so the division by this sum is what makes
    // the masses reach total_mass: at 70 the hips get 70 * 0.16 / 0.92, about 12.2.
    float share_sum = 0.0f;
    for (const Part& p : humanoid_parts)
        if (a->bone(p.bone)) share_sum += p.mass_share;

    for (const Part& p : humanoid_parts) {
        GameObject* bone = a->bone(p.bone);
        // A bone that already has a body keeps it, so a repeated build does not double anything.
        if (!bone || bone->get_component<body>()) continue;
        const Quat to_local = glm::conjugate(glm::normalize(bone->rotation()));
        GameObject* end = a->bone(p.end);
        // In the bone's own axes; zero when the end bone is missing or, as for the head, the bone
        // itself.
        const Vec3 span = end && end != bone ? bone->inverse_transform_point(end->position()) : Vec3(0.0f);
        const float thick = p.thickness * torso;

        auto* b = bone->add_component<body>();
        b->mass = total_mass * p.mass_share / share_sum;
        b->kinematic = true;
        switch (p.shape) {
            case Shape::box: {
                auto* c = bone->add_component<box_collider>();
                Vec3 size(thick, thick * 0.6f, thick * 0.6f);
                const int along = dominant_axis(span);
                // For thick 0.27 and a span of (0, 0.12, 0) the size becomes (0.27, 0.135, 0.162):
                // the long axis takes the span, but no less than half the thickness.
                size[along] = std::max(thick * 0.5f, std::abs(span[along]));
                c->size = size;
                c->center = span * 0.5f;
                break;
            }
            case Shape::sphere: {
                auto* c = bone->add_component<sphere_collider>();
                c->radius = thick;
                c->center = to_local * (self.up() * thick * 0.5f);
                break;
            }
            case Shape::capsule: {
                auto* c = bone->add_component<capsule_collider>();
                c->axis = dominant_axis(span);
                c->radius = thick;
                c->height = glm::length(span) + thick;
                c->center = span * 0.5f;
                break;
            }
        }
        if (p.joint == Joint::none) continue;

        // Starts above the bone, since its own new body would be found first. Bones without a body
        // are passed over, so an upper arm can join the chest across a shoulder bone.
        body* parent = bone->parent() ? bone->parent()->get_component_in_parent<body>() : nullptr;
        // Gives joint axes in bone space: the character's directions are rotated into it, while
        // span is there already. A bone with no span falls back to the character's down.
        auto direction = [&](int which) {
            switch (which) {
                case 0:
                    return to_local * self.right();
                case 1:
                    return to_local * self.up();
                case 2:
                    return to_local * self.forward();
                default:
                    return glm::length(span) > 0.0f ? glm::normalize(span) : to_local * -self.up();
            }
        };
        joint* j = nullptr;
        if (p.joint == Joint::cone) {
            auto* cone = bone->add_component<cone_joint>();
            cone->swing_limit = p.a;
            cone->swing_limit_2 = p.b;
            cone->twist_limit = p.c;
            j = cone;
        } else {
            auto* hinge = bone->add_component<hinge_joint>();
            hinge->min_angle = p.a;
            hinge->max_angle = p.b;
            j = hinge;
        }
        j->connected_body = Handle<body>(parent);
        j->axis = direction(p.axis);
        j->secondary_axis = direction(p.secondary);
    }
    collect_bones();
}

void register_ragdoll() {
    register_component<ragdoll>("ragdoll")
        .HC_FIELD(limp_on_death)
        .HC_FIELD(build_on_awake)
        .HC_FIELD(total_mass)
        .HC_FIELD(impact_sound_speed)
        .HC_FIELD(impact_sound)
        .HC_FIELD(on_limp)
        .HC_OP(go_limp)
        .HC_OP(go_animated)
        .HC_OP(build_humanoid);
}

}  // namespace engine
