/*
 * Checks the game's own controllers, clips and rig as data, without a World. Controller tests step
 * a state machine through Driven, change parameters as the game would, and look for state entries
 * and event names in the lines it reports. Pose tests sample a controller or a clip directly and
 * work out heights and directions from the rig's bone hierarchy. Names, durations and tolerances
 * are tied to the content files, so editing an asset can fail a test here with no code changed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "anim_test_support.hpp"
#include "tests/support/case_name.hpp"

namespace anim_test {
namespace {

// Built on the first call, after which one library serves all the tests in the process. Tests
// should treat what it returns as shared.
AnimLibrary& content() {
    static AnimLibrary lib(directory_reader(HC_SOURCE_DIR "/content"));
    return lib;
}

TEST(AnimContent, EveryControllerClipAndRigLoads) {
    const std::filesystem::path dir = HC_SOURCE_DIR "/content/anim";
    int controllers = 0;
    // The iterator doesn't go into subfolders, so clips and rigs are left for the checks below. An
    // asset name is the path without its extension: hero.json becomes "anim/hero".
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".json") {
            EXPECT_NO_THROW(content().controller("anim/" + e.path().stem().string())) << e.path();
            ++controllers;
        }
    // Without this, a folder with no controllers in it would pass, because the loop would check
    // nothing.
    EXPECT_GT(controllers, 0);
    for (const auto& e : std::filesystem::directory_iterator(dir / "clips"))
        if (e.path().extension() == ".json") {
            // Clip names leave out the "anim/" part, so anim/clips/death.json is "clips/death".
            EXPECT_NO_THROW(content().clip("clips/" + e.path().stem().string())) << e.path();
        }
    EXPECT_NO_THROW(content().rig("anim/rigs/humanoid"));
}

// One parameter a controller must have, with the spelling and type given. Spellings differ between
// controllers: the hero has AttackID, the enemy Attack_ID.
struct ParamCase {
    const char* controller;
    const char* name;
    ParameterType type;
};

class AnimContentParameters : public ::testing::TestWithParam<ParamCase> {};

TEST_P(AnimContentParameters, ExistWithTheTypeTheGameSetsThemAs) {
    const auto c = content().controller(GetParam().controller);
    const int id = c->parameter_id(GetParam().name);
    // Has to be fatal, because a parameter that isn't found gives a negative id and the next line
    // uses it as an index.
    ASSERT_GE(id, 0) << GetParam().name;
    EXPECT_EQ(c->parameters()[id].type, GetParam().type) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Table, AnimContentParameters,
                         ::testing::Values(ParamCase{"anim/hero", "IsGrounded", ParameterType::bool_},
                                           ParamCase{"anim/hero", "gliding", ParameterType::bool_},
                                           ParamCase{"anim/hero", "Stomp", ParameterType::bool_},
                                           ParamCase{"anim/hero", "Ahh", ParameterType::bool_},
                                           ParamCase{"anim/hero", "AttackType", ParameterType::int_},
                                           ParamCase{"anim/hero", "AttackID", ParameterType::int_},
                                           ParamCase{"anim/hero", "StrongAttack", ParameterType::trigger},
                                           ParamCase{"anim/enemy", "InputVertical", ParameterType::float_},
                                           ParamCase{"anim/enemy", "InputVertical2", ParameterType::float_},
                                           ParamCase{"anim/enemy", "Attack_ID", ParameterType::int_},
                                           ParamCase{"anim/enemy", "GetHit", ParameterType::trigger},
                                           ParamCase{"anim/enemy", "Death", ParameterType::bool_},
                                           ParamCase{"anim/enemy", "GetUpFromBack", ParameterType::trigger},
                                           ParamCase{"anim/enemy", "GetUpFromBelly", ParameterType::trigger},
                                           ParamCase{"anim/gunman", "isIdle", ParameterType::bool_},
                                           ParamCase{"anim/gunman", "isRun", ParameterType::bool_},
                                           ParamCase{"anim/gunman", "isWalk", ParameterType::bool_},
                                           ParamCase{"anim/gunman", "isShoot", ParameterType::bool_},
                                           ParamCase{"anim/gunman", "isGetHit", ParameterType::bool_},
                                           ParamCase{"anim/gunman", "isDeath", ParameterType::bool_},
                                           ParamCase{"anim/gunman", "GetUpFromBack", ParameterType::trigger}),
                         [](const auto& info) {
                             // The controller is part of the name because GetUpFromBack belongs to
                             // both enemy and gunman, and the test framework requires unique names
                             // within a suite.
                             return hc_test::case_name(
                                 std::string(info.param.controller) + " " + info.param.name, info.index);
                         });

TEST(AnimContent, NamedStatesAndLayersTheGameLooksFor) {
    const auto enemy = content().controller("anim/enemy");
    // Looks in layer 0; a negative id means the name isn't there.
    EXPECT_GE(enemy->state_id(0, "Locomotion"), 0);
    EXPECT_GE(enemy->layer_id("LowerBody"), 0);
    const auto gunman = content().controller("anim/gunman");
    for (const char* s : {"Idle", "RelaxedWalk", "RunAim", "Pistol_Shoot"})
        EXPECT_GE(gunman->state_id(0, s), 0) << s;
}

// Runs a content controller in small steps and records what it reports.
struct Driven {
    // Declared first because members are initialised in declaration order, and both s and rec are
    // built from it.
    std::shared_ptr<const AnimatorController> c;
    AnimatorState s;
    Recorder rec;
    explicit Driven(const char* asset) : c(content().controller(asset)), s(c), rec(*c) {}
    std::vector<std::string> for_seconds(float seconds) {
        // Fifty updates a second, rounded to the nearest whole number: 0.1f gives 5 and 0.04f
        // gives 2. Small steps let several transitions follow one another within one call.
        for (int i = 0; i < static_cast<int>(seconds * 50.0f + 0.5f); ++i) s.update(0.02f, rec);
        return rec.take();
    }
    static bool has(const std::vector<std::string>& lines, const std::string& what) {
        // Compares whole lines, so looking for "Stomp" finds that event and not "enter
        // Base/StompLand".
        return std::find(lines.begin(), lines.end(), what) != lines.end();
    }
};

TEST(HeroController, GlideThenLandCallsTheHeroOperations) {
    Driven r("anim/hero");
    r.for_seconds(0.1f);
    // The hero must be airborne before gliding is set; the test walks through the states in that
    // order.
    r.s.set_bool("IsGrounded", false);
    EXPECT_TRUE(Driven::has(r.for_seconds(0.3f), "enter Base/Airborne"));
    r.s.set_bool("gliding", true);
    auto lines = r.for_seconds(0.3f);
    EXPECT_TRUE(Driven::has(lines, "enter Base/Glide"));
    // Event names are matched letter for letter with those in the controller, so a spelling has to
    // change in both places or in neither.
    EXPECT_TRUE(Driven::has(lines, "GlidingCollder"));
    EXPECT_TRUE(Driven::has(lines, "TrailsOn"));
    // gliding is still true here, so touching the ground alone must end the glide.
    r.s.set_bool("IsGrounded", true);
    lines = r.for_seconds(0.1f);
    EXPECT_TRUE(Driven::has(lines, "OnHitGround"));
    EXPECT_TRUE(Driven::has(lines, "GroundCollider"));
    EXPECT_TRUE(Driven::has(lines, "TrailsOff"));
    // No parameter changes during this time: the landing has to finish by itself and go back to
    // Locomotion.
    r.for_seconds(0.6f);
    EXPECT_EQ(r.s.current_state_name(0), "Locomotion");
}

TEST(HeroController, StompDivesAndLandsWithItsEvents) {
    Driven r("anim/hero");
    r.s.set_bool("IsGrounded", false);
    // Gives the hero time to leave the ground before the stomp is asked for.
    r.for_seconds(0.3f);
    r.s.set_bool("Stomp", true);
    EXPECT_TRUE(Driven::has(r.for_seconds(0.2f), "Stomp"));
    r.s.set_bool("IsGrounded", true);
    const auto lines = r.for_seconds(0.1f);
    EXPECT_TRUE(Driven::has(lines, "enter Base/StompLand"));
    EXPECT_TRUE(Driven::has(lines, "OnHItGroundAfterStomp"));
}

TEST(HeroController, TheRoarTurnsRageOnThenOffAndReturns) {
    Driven r("anim/hero");
    r.for_seconds(0.1f);
    r.s.set_bool("Ahh", true);
    r.for_seconds(0.2f);
    // Released after 0.2 s, so the return to Locomotion is tested with the parameter off.
    r.s.set_bool("Ahh", false);
    const auto lines = r.for_seconds(2.0f);
    const auto on = std::find(lines.begin(), lines.end(), "RagePowerOn");
    const auto off = std::find(lines.begin(), lines.end(), "RagePowerOff");
    ASSERT_NE(on, lines.end());
    EXPECT_GT(off, on);
    // Exactly one, so the roar can't start over and switch rage on again within the two seconds.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "RagePowerOn"), 1);
    EXPECT_EQ(r.s.current_state_name(0), "Locomotion");
}

TEST(EnemyController, AnAttackShowsThenHidesTheHandAndEndsTheAttack) {
    Driven r("anim/enemy");
    r.s.set_int("Attack_ID", 1);
    r.for_seconds(0.1f);
    // Attack_ID is an int, not a trigger, so it doesn't reset itself. Putting it back to 0 after
    // five updates lets the attack end without another being requested.
    r.s.set_int("Attack_ID", 0);
    const auto lines = r.for_seconds(1.0f);
    const std::vector<std::string> expected{"ShowRightHand", "HideRightHand", "EndAttack"};
    std::vector<std::string> events;
    // Keeps order and repeats while dropping state entries and other events, so a second attack or
    // a swapped pair fails the comparison.
    for (const auto& l : lines)
        if (std::find(expected.begin(), expected.end(), l) != expected.end()) events.push_back(l);
    EXPECT_EQ(events, expected);
    EXPECT_EQ(r.s.current_state_name(0), "Locomotion");
}

TEST(EnemyController, GetsUpFromEitherSideThenWalksAgain) {
    for (const char* side : {"GetUpFromBack", "GetUpFromBelly"}) {
        // A new state machine for each side, so the first get-up can't affect the second.
        Driven r("anim/enemy");
        r.for_seconds(0.1f);
        r.s.set_trigger(side);
        // Two updates only, so the trigger has to act almost at once.
        r.for_seconds(0.04f);
        EXPECT_EQ(r.s.current_state_name(0),
                  std::string(side) == "GetUpFromBack" ? "GetUpBack" : "GetUpBelly");
        r.for_seconds(2.5f);
        EXPECT_EQ(r.s.current_state_name(0), "Locomotion") << side;
    }
}

TEST(EnemyController, ADeadEnemyStaysDead) {
    Driven r("anim/enemy");
    r.s.set_bool("Death", true);
    r.for_seconds(0.1f);
    EXPECT_EQ(r.s.current_state_name(0), "Death");
    // Death stays true while both triggers are set, and for three seconds neither may pull the
    // enemy out of the state.
    r.s.set_trigger("GetHit");
    r.s.set_trigger("GetUpFromBack");
    r.for_seconds(3.0f);
    EXPECT_EQ(r.s.current_state_name(0), "Death");
}

TEST(GunmanController, PosesSwitchStatesButDoNotCutAGetUpShort) {
    Driven r("anim/gunman");
    // The poses are separate bools, so the old one has to be cleared by hand when the new one is
    // set.
    r.s.set_bool("isIdle", false);
    r.s.set_bool("isWalk", true);
    r.for_seconds(0.1f);
    EXPECT_EQ(r.s.current_state_name(0), "RelaxedWalk");
    r.s.set_trigger("GetUpFromBelly");
    // isWalk is still true all this time, yet the get-up must hold at 1.5 s. By 2.5 s it is over
    // and the same bool leads back to RelaxedWalk.
    r.for_seconds(1.5f);
    EXPECT_EQ(r.s.current_state_name(0), "GetUpBelly");
    r.for_seconds(1.0f);
    EXPECT_EQ(r.s.current_state_name(0), "RelaxedWalk");
}

// World positions of every rig bone under a sampled pose (rig bones missing from the pose keep
// their rest placement).
std::vector<Vec3> world_positions(const Rig& rig, const AnimatorController& c, const Pose& pose) {
    // Filled in a single pass, which works only if each parent comes before its children in
    // rig.bones().
    std::vector<Vec3> pos(rig.bones().size());
    std::vector<Quat> rot(rig.bones().size());
    for (size_t i = 0; i < rig.bones().size(); ++i) {
        const RigBone& b = rig.bones()[i];
        Vec3 lp = b.position;
        Quat lr = b.rotation;
        // Two numberings meet here: i counts the rig's bones, while id counts the controller's and
        // indexes the pose. A negative id means the controller doesn't know the bone.
        const int id = c.bone_id(b.name);
        if (id >= 0 && pose.written[id]) {
            lp = pose.position[id];
            lr = pose.rotation[id];
        }
        if (b.parent < 0) {
            pos[i] = lp;
            rot[i] = lr;
        } else {
            // The parent's rotation turns the child's offset before it is added. With an unturned
            // parent at height 1, an offset of 0.2 upwards gives 1.2; with the parent turned
            // upside down it gives 0.8.
            pos[i] = pos[b.parent] + rot[b.parent] * lp;
            rot[i] = rot[b.parent] * lr;
        }
    }
    return pos;
}

// Makes a pose in the controller's bone order, filled from the rig's rest placement. If a sample
// then sets only a bone's rotation, its position is still the rest one and the limbs keep their
// length.
Pose rest_pose(const Rig& rig, const AnimatorController& c) {
    Pose p;
    p.resize(c.bones().size());
    for (size_t i = 0; i < c.bones().size(); ++i) {
        const int b = rig.find(c.bones()[i]);
        if (b >= 0) {
            p.position[i] = rig.bones()[b].position;
            p.rotation[i] = rig.bones()[b].rotation;
        }
    }
    return p;
}

TEST(HumanoidClips, StandingPosesKeepTheToesOnTheGround) {
    const auto rig = content().rig("anim/rigs/humanoid");
    Driven r("anim/enemy");
    struct Moment {
        const char* state;
        float time;
    };
    // 0.999 is just before the end of a get-up, when the body should already be standing.
    for (const Moment m :
         {Moment{"Locomotion", 0.0f}, Moment{"GetUpBack", 0.999f}, Moment{"GetUpBelly", 0.999f}}) {
        r.s.play(m.state, 0, m.time);
        // A millisecond barely moves the clock, so the sampled pose is practically the one asked
        // for.
        r.s.update(0.001f, r.rec);
        Pose pose = rest_pose(*rig, *r.c);
        r.s.sample(pose);
        const auto world = world_positions(*rig, *r.c, pose);
        // Takes the lower foot, so the other may be raised in mid-stride. The accepted heights run
        // from -0.02 to 0.08.
        const float toe = std::min(world[rig->find("LeftToes")].y, world[rig->find("RightToes")].y);
        EXPECT_NEAR(toe, 0.03f, 0.05f) << m.state;
    }
}

// A ragdoll get-up picks its clip by which way the hips face; each clip must start from that side.
TEST(HumanoidClips, GetUpClipsStartLyingOnTheirSide) {
    const Vec3 forward(0, 0, 1);
    const auto back = content().clip("clips/getup_back");
    const auto belly = content().clip("clips/getup_belly");
    const auto death = content().clip("clips/death");
    // Uses the Hips track's own rotation, which is a world direction as long as nothing above the
    // hips is turned. A y above 0.9 means facing up to within about 26 degrees of vertical.
    const auto hips_forward = [&](const Clip& c, float t) {
        return c.tracks()[c.track_index("Hips")].rotation.sample(t) * forward;
    };
    EXPECT_GT(hips_forward(*back, 0.0f).y, 0.9f);
    EXPECT_LT(hips_forward(*belly, 0.0f).y, -0.9f);
    EXPECT_GT(hips_forward(*death, death->length()).y, 0.9f);  // the death fall ends face up
}

TEST(HumanoidRig, MapsEveryHumanoidBoneToABoneWithALimb) {
    const auto rig = content().rig("anim/rigs/humanoid");
    const HumanoidMap map = rig->humanoid_map();
    for (int i = 0; i < human_bone_count; ++i) {
        const auto bone = static_cast<HumanBone>(i);
        const int index = rig->find(map.object_name(bone));
        // Fatal because the index is used right below, and a name the rig doesn't have gives a
        // negative one.
        ASSERT_GE(index, 0) << human_bone_name(bone);
        EXPECT_NE(rig->bones()[index].shape, LimbShape::none) << human_bone_name(bone);
        // The rig's hierarchy agrees with the humanoid one.
        if (const auto parent = human_bone_parent(bone)) {
            // The humanoid parent must be the direct parent in the rig, so a helper bone added
            // between the two would fail here. A bone with no humanoid parent skips the check.
            const int p = rig->bones()[index].parent;
            ASSERT_GE(p, 0);
            EXPECT_EQ(rig->bones()[p].name, map.object_name(*parent)) << human_bone_name(bone);
        }
    }
}

}  // namespace
}  // namespace anim_test
