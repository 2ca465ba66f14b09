#pragma once
// Gets a limp enemy back on its feet: after CallGetUp's delay the animation comes back on, the root
// is moved to where the limp body lies, every bone blends from the limp pose to the animated get-up
// pose, and the enemy's AI, navigation agent and marker are turned back on. An enemy that died in
// the meantime stays down.
#include <vector>

#include "engine/anim/anim.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/physics/physics.hpp"

namespace game {

struct BodyPart {
    engine::ObjectRef transform;
    engine::Vec3 storedPosition{0.0f};
    engine::Quat storedRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class RagdollHelper : public engine::Component {
  public:
    enum class RagdollState { animated = 0, ragdolled = 1, blendToAnim = 2 };

    RagdollState state = RagdollState::animated;
    float ragdollToMecanimBlendTime = 0.5f;
    float mecanimToGetUpTransitionTime = 0.05f;
    float ragdollingEndTime = -100.0f;
    engine::Vec3 ragdolledHipPosition{0.0f};
    engine::Vec3 ragdolledHeadPosition{0.0f};
    engine::Vec3 ragdolledFeetPosition{0.0f};
    std::vector<BodyPart> bodyParts;
    engine::Handle<engine::animator> anim;

    void start();
    void after_animation();

    void CallGetUp(float seconds);
    void getUp();
    void turnOn();

    bool ragdolled() const { return state != RagdollState::animated; }
    void set_ragdolled(bool value);
    // The kit's ragdoll keeps its bones kinematic or not by itself; nothing to do here.
    void setKinematic(bool) {}

    // The pose weight of the limp body at game time `now`: 1 holds the limp pose, 0 is all animation.
    float blend_amount(double now) const;
    // Whether the enemy on this object is dead (a dead enemy is never stood up again).
    bool enemy_dead() const;

  private:
    void collect_parts();
    void replace_root(engine::animator& a);

    engine::ObjectRef hips_, head_, left_foot_, right_foot_, left_toes_, right_toes_;
    int p_back_ = -1;
    int p_belly_ = -1;
    bool collected_ = false;
    std::vector<engine::RaycastHit> hits_;  // reused by the root's ground ray
};

void register_RagdollHelper();

}  // namespace game
