#pragma once
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/kit/damage.hpp"

namespace engine {

class body;
class character;
class Collider;
struct Collision;

// A bone of a ragdoll met something: the bone's object and the contact.
struct RagdollCollision {
    GameObject* bone = nullptr;
    const Collision* collision = nullptr;
};

// A character's physical body: the bodies below its object are its bones (each with its colliders,
// joined to the bone above by a hinge_joint or cone_joint). Animated, the bones are kinematic and
// follow the animation; limp, they are dynamic, the animator is off, the object's own colliders and
// navigation agent are switched off, and the physics moves the bones.
//
// build_on_awake (or build_humanoid()) makes the bones from the animator's humanoid skeleton: a box
// for the hips and chest, a sphere for the head, capsules for the upper and lower arms and legs,
// cone joints at hips, shoulders, waist and neck and hinges at elbows and knees.
//
// Damage reaches the character through apply_damage; the character's death makes the ragdoll limp
// when limp_on_death is set, and so does a hit whose record asks for it.
class ragdoll : public Component {
  public:
    bool limp_on_death = true;
    bool build_on_awake = false;
    float total_mass = 70.0f;         // shared among the bones a build makes
    float impact_sound_speed = 3.0f;  // a limp bone meeting something this fast plays the sound
    AssetRef impact_sound;
    Event on_limp;

    void awake();
    void start();
    void update();

    bool is_limp() const { return limp_; }
    void go_limp();
    void go_animated();
    // The character on this object or above it.
    character* owner() const;
    // The bone bodies, in hierarchy order.
    const std::vector<Handle<body>>& bones() const { return bones_; }

    // From the bones' hit relays.
    void on_ragdoll_collision(const RagdollCollision& hit);
    void apply_damage(const Damage& damage);

    // Adds the humanoid bones' bodies, colliders and joints (where the skeleton has those bones);
    // then the ragdoll takes them as its bones.
    void build_humanoid();

    // Impacts of limp bones that reached impact_sound_speed.
    int hard_impacts() const { return hard_impacts_; }

  private:
    void collect_bones();
    void set_bones_kinematic(bool kinematic);

    std::vector<Handle<body>> bones_;
    std::vector<Handle<Collider>> own_colliders_;  // switched off while limp
    bool limp_ = false;
    bool collected_ = false;
    int hard_impacts_ = 0;
};

void register_ragdoll();

}  // namespace engine
