/*
 * Builds a humanoid from bare bone objects and checks that its ragdoll switches properly between
 * animated, where the bones are kinematic, and limp, where physics moves them. The switch can come
 * from a direct call, from the animator being turned off or on, from damage that asks for it, or
 * from death. Direct calls and damage act at once, while a change of the animator is picked up in
 * the next frame. Damage given to the ragdoll is passed on to the character that owns it.
 */
#include <cmath>

#include "combat_world.hpp"

namespace combat_test {
namespace {

struct Ragdolls : Arena {
    // The humanoid skeleton of the game's rig: bone objects under a character root.
    GameObject& skeleton(Vec3 feet) {
        GameObject& root = object("Enemy", feet);
        struct Bone {
            const char* name;
            const char* parent;
            Vec3 local;
        };
        // A parent must stand above its children, because each bone looks its parent up among
        // those already made. Offsets are relative to the parent: the head ends up at 1 + 0.1 +
        // 0.2 + 0.28 + 0.1 = 1.68 above the feet, and a foot at 1 - 0.05 - 0.43 - 0.43 = 0.09.
        const Bone bones[] = {
            {"Hips", nullptr, {0, 1.0f, 0}},
            {"Spine", "Hips", {0, 0.1f, 0}},
            {"Chest", "Spine", {0, 0.2f, 0}},
            {"Neck", "Chest", {0, 0.28f, 0}},
            {"Head", "Neck", {0, 0.1f, 0}},
            {"LeftUpperArm", "Chest", {0.23f, 0.22f, 0}},
            {"LeftLowerArm", "LeftUpperArm", {0, -0.28f, 0}},
            {"LeftHand", "LeftLowerArm", {0, -0.25f, 0}},
            {"RightUpperArm", "Chest", {-0.23f, 0.22f, 0}},
            {"RightLowerArm", "RightUpperArm", {0, -0.28f, 0}},
            {"RightHand", "RightLowerArm", {0, -0.25f, 0}},
            {"LeftUpperLeg", "Hips", {0.1f, -0.05f, 0}},
            {"LeftLowerLeg", "LeftUpperLeg", {0, -0.43f, 0}},
            {"LeftFoot", "LeftLowerLeg", {0, -0.43f, 0}},
            {"RightUpperLeg", "Hips", {-0.1f, -0.05f, 0}},
            {"RightLowerLeg", "RightUpperLeg", {0, -0.43f, 0}},
            {"RightFoot", "RightLowerLeg", {0, -0.43f, 0}},
        };
        for (const Bone& b : bones) {
            GameObject* parent = b.parent ? find_below(root, b.parent) : &root;
            GameObject* o = world.create_object(b.name, persistent_scene, parent);
            o->set_local_position(b.local);
        }
        return root;
    }
    // Searches depth first, starting with the object itself, and gives null when the name is
    // absent. The tests dereference the result unchecked, so they may only ask for names in the
    // bone table.
    static GameObject* find_below(GameObject& o, const std::string& name) {
        if (o.name() == name) return &o;
        for (GameObject* c : o.children())
            if (GameObject* f = find_below(*c, name)) return f;
        return nullptr;
    }
    // A humanoid enemy standing at `feet`: character, animator, ragdoll built from the skeleton.
    ragdoll& enemy(Vec3 feet) {
        GameObject& root = skeleton(feet);
        auto* cap = root.add_component<capsule_collider>();
        cap->set_height(1.8f);
        cap->set_center(Vec3(0, 0.9f, 0));
        root.add_component<character>();
        give_animator(root);
        auto* r = root.add_component<ragdoll>();
        // Works on what is already there, so the skeleton has to be complete before this call.
        r->build_humanoid();
        return *r;
    }
};

// Measures the bones' origins, not the surfaces of their colliders. Without bones it returns the
// starting value of 1e9.
float lowest_bone(const ragdoll& r) {
    float y = 1e9f;
    for (const auto& b : r.bones()) y = std::min(y, b->game_object().position().y);
    return y;
}

TEST_F(Ragdolls, HumanoidBuildMakesElevenJoinedBones) {
    ragdoll& r = enemy(Vec3(0));
    EXPECT_EQ(r.bones().size(), 11u);
    std::vector<joint*> joints;
    r.game_object().get_components_in_children<joint>(joints);
    // Each bone but the topmost hangs on another by one joint, so eleven bones make ten joints.
    EXPECT_EQ(joints.size(), 10u);
    for (const auto& b : r.bones()) {
        EXPECT_TRUE(b->kinematic) << b->game_object().name();
        EXPECT_GT(b->mass, 0.0f);
    }
    GameObject& knee = *find_below(r.game_object(), "LeftLowerLeg");
    EXPECT_NE(knee.get_component<hinge_joint>(), nullptr);
    // The hinge sits on the lower bone and points up to the body of the thigh.
    EXPECT_EQ(knee.get_component<hinge_joint>()->connected_body.get(),
              find_below(r.game_object(), "LeftUpperLeg")->get_component<body>());
}

TEST_F(Ragdolls, GoesLimpAndFallsInOnePieceThenStandsStillWhenAnimatedAgain) {
    ground();
    ragdoll& r = enemy(Vec3(0));
    GameObject& hips = *find_below(r.game_object(), "Hips");
    GameObject& shin = *find_below(r.game_object(), "LeftLowerLeg");
    GameObject& thigh = *find_below(r.game_object(), "LeftUpperLeg");
    run(1.0);
    // Animated, the kinematic bones hold their pose whatever gravity says.
    EXPECT_FALSE(r.is_limp());
    EXPECT_NEAR(hips.position().y, 1.0f, 1e-4f);

    r.go_limp();
    EXPECT_TRUE(r.is_limp());
    EXPECT_FALSE(r.get_component<animator>()->enabled());
    EXPECT_FALSE(r.get_component<capsule_collider>()->enabled());
    for (const auto& b : r.bones()) EXPECT_FALSE(b->kinematic);
    // The shin was created at this offset from the thigh, so the transformed point is where the
    // knee belongs and the gap starts near zero. It is taken before any step, as the measure for
    // the gap after the fall.
    const float knee_gap = glm::length(shin.position() - thigh.transform_point(Vec3(0, -0.43f, 0)));
    run(3.0);
    // The body has collapsed onto the ground, nothing sunk through it, and the knee held together.
    EXPECT_LT(hips.position().y, 0.5f);
    // The top of the ground is at zero; the small allowance is for bones pressed slightly into it.
    EXPECT_GT(lowest_bone(r), -0.05f);
    EXPECT_NEAR(glm::length(shin.position() - thigh.transform_point(Vec3(0, -0.43f, 0))), knee_gap, 0.05f);

    r.go_animated();
    EXPECT_FALSE(r.is_limp());
    EXPECT_TRUE(r.get_component<animator>()->enabled());
    EXPECT_TRUE(r.get_component<capsule_collider>()->enabled());
    for (const auto& b : r.bones()) EXPECT_TRUE(b->kinematic);
    // Taken after the switch back: the bones freeze where they lie, and going animated does not by
    // itself lift the body up again.
    const Vec3 lying = hips.position();
    run(1.0);
    EXPECT_NEAR(glm::length(hips.position() - lying), 0.0f, 1e-3f);
}

TEST_F(Ragdolls, FollowsTheAnimatorsSwitchAndDeathKeepsItLimp) {
    ragdoll& r = enemy(Vec3(0));
    animator& a = *r.get_component<animator>();
    a.set_enabled(false);  // as a shockwave does
    // The ragdoll looks at the animator's switch during a frame, so the change needs one to take
    // effect.
    frames(1);
    EXPECT_TRUE(r.is_limp());
    a.set_enabled(true);  // as the get-up does
    frames(1);
    EXPECT_FALSE(r.is_limp());

    r.apply_damage(hit_of(150));
    EXPECT_TRUE(r.owner()->dead());
    EXPECT_TRUE(r.is_limp());
    // The same switch that ended the limp state above must have no effect on a dead character.
    a.set_enabled(true);
    frames(2);
    EXPECT_TRUE(r.is_limp());
}

TEST_F(Ragdolls, DamageReachesTheCharacterAndCanAskForTheRagdoll) {
    ragdoll& r = enemy(Vec3(0));
    r.apply_damage(hit_of(30));
    EXPECT_FLOAT_EQ(r.owner()->current_health, 70.0f);
    EXPECT_FALSE(r.is_limp());
    Damage knock = hit_of(5);
    // The flag decides, not the size of the blow: 30 left the body animated, while 5 with the flag
    // makes it limp and still costs health, 70 to 65.
    knock.active_ragdoll = true;
    r.apply_damage(knock);
    EXPECT_TRUE(r.is_limp());
    EXPECT_FLOAT_EQ(r.owner()->current_health, 65.0f);
}

TEST_F(Ragdolls, LimpBonesCountHardImpactsOnly) {
    ragdoll& r = enemy(Vec3(0));
    GameObject& hips = *find_below(r.game_object(), "Hips");
    // The two records differ only in this vector, and of the three calls below just the hard one
    // on a limp body may count.
    Collision soft{nullptr, nullptr, Vec3(0, 1, 0), {}};
    Collision hard{nullptr, nullptr, Vec3(0, -6, 0), {}};
    r.on_ragdoll_collision({&hips, &hard});
    EXPECT_EQ(r.hard_impacts(), 0);  // animated: not a fall
    r.go_limp();
    r.on_ragdoll_collision({&hips, &soft});
    r.on_ragdoll_collision({&hips, &hard});
    EXPECT_EQ(r.hard_impacts(), 1);
}

}  // namespace
}  // namespace combat_test
