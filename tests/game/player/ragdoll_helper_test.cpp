/*
 * Checks how a limp enemy stands up: which get-up state is chosen, how the limp pose fades into
 * the animated one, where the root is put and what delayed CallGetUp requests do. The fixture lays
 * a Dummy down with animation, AI and agent off and its hips posed by hand. getUp then switches
 * the animator on and moves the helper to blendToAnim, and it reaches animated when the blend is
 * over. ragdollingEndTime is the moment the get-up began, from which blend_amount measures; it is
 * negative until then. The last test does the same with a Thug whose bones really fall.
 */
#include <cmath>
#include <string>

#include "combat_world.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/ui/waypoint_marker.hpp"
#include "game/player/RagdollHelper.hpp"

namespace combat_test {
namespace {

using game::RagdollHelper;
using State = RagdollHelper::RagdollState;

// Turns degrees into the radians that glm::angleAxis takes.
constexpr float deg = 3.14159265f / 180.0f;

struct GetUp : Game {
    GameObject* enemy = nullptr;
    RagdollHelper* helper = nullptr;
    animator* anim = nullptr;
    // Numbers the dummies, because several live in one test and the hips are looked up by path:
    // with equal names the lookup could return an earlier body's hips.
    int count = 0;

    // A dummy (no physical ragdoll) lying limp: animation off, hips at `hips` turned by `pose`.
    void lying(Vec3 hips, Quat pose, Vec3 root = Vec3(0.0f)) {
        enemy = &spawn("Dummy", root);
        enemy->set_name("Dummy" + std::to_string(++count));
        frames(2);
        helper = enemy->get_component<RagdollHelper>();
        anim = enemy->get_component<animator>();
        // As a shockwave leaves it: animation, AI and agent off.
        anim->set_enabled(false);
        enemy->get_component<ai_controller>()->set_enabled(false);
        enemy->get_component<nav_agent>()->set_enabled(false);
        GameObject* h = world.find(enemy->path() + "/Hips");
        // Posed only after the animator is off, since a running clip would write the hips again.
        h->set_position_and_rotation(hips, pose);
        frames(1);
    }
};

// Face up with the head toward +x.
const Quat face_up_head_east =
    glm::angleAxis(-90 * deg, Vec3(0, 1, 0)) * glm::angleAxis(-90 * deg, Vec3(1, 0, 0));

struct FacingCase {
    const char* name;
    Quat hips;
    const char* state;  // the get-up state the body goes into
};

TEST_F(GetUp, HipsFacingUpGetsUpFromTheBackOtherwiseFromTheBelly) {
    // The height of the hips' forward decides. Turned about x by -90 degrees its y is 1, by -30 it
    // is 0.5 and by 90 it is -1. Turned about z it stays level at 0, and level counts as the
    // belly.
    const FacingCase cases[] = {
        {"face up", glm::angleAxis(-90 * deg, Vec3(1, 0, 0)), "GetUpBack"},
        {"face up, tilted", glm::angleAxis(-30 * deg, Vec3(1, 0, 0)), "GetUpBack"},
        {"face down", glm::angleAxis(90 * deg, Vec3(1, 0, 0)), "GetUpBelly"},
        {"forward exactly level", glm::angleAxis(90 * deg, Vec3(0, 0, 1)), "GetUpBelly"},
    };
    float x = 0;
    for (const FacingCase& c : cases) {
        SCOPED_TRACE(c.name);
        lying(Vec3(x, 0.2f, 0), c.hips, Vec3(x, 0, 0));
        x += 5;
        helper->getUp();
        EXPECT_TRUE(anim->enabled());
        EXPECT_EQ(helper->state, State::blendToAnim);
        // The animator needs a frame to act on the parameter that getUp raised.
        frames(1);
        EXPECT_EQ(anim->current_state_name(), c.state);
        // Each parameter is up for one frame only.
        EXPECT_FALSE(anim->get_bool("GetUpFromBack"));
        EXPECT_FALSE(anim->get_bool("GetUpFromBelly"));
    }
}

struct AmountCase {
    float blend_time;
    double after;  // seconds after the get-up started
    float amount;
};

TEST_F(GetUp, TheLimpPoseHoldsThenFadesAndNoBlendTimeSwapsAtOnce) {
    lying(Vec3(0, 0.2f, 0), face_up_head_east);
    // The limp pose holds for 0.05 s and then fades in a straight line over the blend time. With
    // 0.5, at 0.3 s the amount is 1 - 0.25 / 0.5 = 0.5, and it is 0 from 0.55 s on. With zero or a
    // negative blend time it stays 1 up to 0.05 s and is 0 right after.
    const AmountCase cases[] = {
        {0.5f, 0.0, 1.0f},   {0.5f, 0.05, 1.0f},  {0.5f, 0.3, 0.5f},    {0.5f, 0.55, 0.0f},
        {0.5f, 5.0, 0.0f},   {0.0f, 0.05, 1.0f},  {0.0f, 0.0501, 0.0f}, {0.0f, 3.0, 0.0f},
        {-1.0f, 0.04, 1.0f}, {-1.0f, 0.06, 0.0f}, {-1.0f, 100.0, 0.0f},
    };
    // Written by hand, so the amounts can be asked for at chosen times without running frames.
    helper->ragdollingEndTime = 10.0f;
    for (const AmountCase& c : cases) {
        helper->ragdollToMecanimBlendTime = c.blend_time;
        const float amount = helper->blend_amount(10.0 + c.after);
        // With a blend time of 0 a plain division by it could give NaN at the end of the hold.
        EXPECT_FALSE(std::isnan(amount));
        EXPECT_NEAR(amount, c.amount, 1e-4f) << "blend " << c.blend_time << " after " << c.after;
    }
}

TEST_F(GetUp, BlendEndsAfterTransitionAndBlendTimeWithTheAnimatedPose) {
    lying(Vec3(0, 0.2f, 0), face_up_head_east);
    helper->getUp();
    const double start = now();
    frames(1);
    // Held limp: the hips keep the rotation they lay in.
    GameObject& hips = *world.find(enemy->path() + "/Hips");
    // q and -q are the same rotation, so only the size of the dot product counts.
    EXPECT_GT(glm::abs(glm::dot(hips.rotation(), face_up_head_east)), 0.999f);
    // The hold of 0.05 s and a blend of 0.5 s end together at 0.55 s, just after this loop stops;
    // the two frames that follow carry the helper past it.
    while (now() < start + 0.54) {
        frames(1);
        ASSERT_EQ(helper->state, State::blendToAnim) << now() - start;
    }
    frames(2);
    EXPECT_EQ(helper->state, State::animated);
    // From then on the animation alone poses the hips (rising with the clip).
    const float y = hips.position().y;
    frames(5);
    EXPECT_GT(hips.position().y, y);
}

struct InstantCase {
    float blend_time;
};

TEST_F(GetUp, NoOrNegativeBlendTimeEndsTheBlendWithAFinitePose) {
    for (InstantCase c : {InstantCase{0.0f}, InstantCase{-2.0f}}) {
        SCOPED_TRACE(c.blend_time);
        // Puts the bodies at x 0 and -20, so the second does not lie on the first.
        lying(Vec3(c.blend_time * 10, 0.2f, 0), face_up_head_east, Vec3(c.blend_time * 10, 0, 0));
        helper->ragdollToMecanimBlendTime = c.blend_time;
        helper->getUp();
        // Longer than the 0.05 s hold, after which nothing is left to blend.
        run(0.1);
        EXPECT_EQ(helper->state, State::animated);
        for (const game::BodyPart& p : helper->bodyParts) {
            const Quat q = p.transform->rotation();
            const Vec3 v = p.transform->position();
            // One NaN among the seven numbers makes the whole sum NaN, so a single check covers
            // rotation and position.
            EXPECT_FALSE(std::isnan(q.x + q.y + q.z + q.w + v.x + v.y + v.z)) << p.transform->path();
        }
    }
}

TEST_F(GetUp, TheRootMovesUnderTheLimpHipsAndTurnsToTheWayTheBodyLies) {
    // The root is left at the origin while the hips lie at (4, 0.2, 3), so it has to travel to get
    // under them.
    lying(Vec3(4, 0.2f, 3), face_up_head_east);
    helper->getUp();
    frames(3);
    // The animated hips start where the limp hips lay.
    const Vec3 root = enemy->position();
    EXPECT_NEAR(root.x, 4, 0.01f);
    EXPECT_NEAR(root.z, 3, 0.01f);
    EXPECT_NEAR(root.y, 0, 0.01f);
    // The clip lies with the head toward the back (-z); the body lies with it toward +x, so the root
    // turns a quarter to the right: its forward points to -x.
    EXPECT_NEAR(enemy->forward().x, -1, 0.01f);
    EXPECT_NEAR(enemy->forward().z, 0, 0.01f);
}

TEST_F(GetUp, AHeadStraightAboveTheFeetKeepsTheRootsRotation) {
    const Quat facing = glm::angleAxis(40 * deg, Vec3(0, 1, 0));
    lying(Vec3(2, 1, 2), facing, Vec3(2, 0, 2));
    enemy->set_rotation(facing);
    // Crumpled with the head right over the toes: the limp body points nowhere.
    auto* a = enemy->get_component<animator>();
    const Vec3 toes =
        (a->bone(anim::HumanBone::left_toes)->position() + a->bone(anim::HumanBone::right_toes)->position()) *
        0.5f;
    // Straight above the middle of the toes, so the line from toes to head has no length once
    // flattened onto the ground and gives no heading to turn to.
    a->bone(anim::HumanBone::head)->set_position(toes + Vec3(0, 0.5f, 0));
    helper->getUp();
    frames(3);
    EXPECT_GT(glm::abs(glm::dot(enemy->rotation(), facing)), 0.9999f);
    // Normalising that zero-length heading would spread NaN into the rotation.
    EXPECT_FALSE(std::isnan(enemy->rotation().w));
}

struct GroundCase {
    const char* name;
    float ground_top;  // the box the body lies on
    float expected_root;
};

TEST_F(GetUp, TheRootStandsOnWhatIsBelowButNeverBelowZero) {
    const GroundCase cases[] = {
        {"ground below zero", -2.0f, 0.0f},
        {"a car roof", 1.5f, 1.5f},
    };
    float x = 300;
    for (const GroundCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The box is 1 high, so its centre goes half a unit below the wanted top.
        GameObject& box = object("Box", Vec3(x, c.ground_top - 0.5f, 0));
        box.add_component<box_collider>()->set_size(Vec3(6, 1, 6));
        frames(2);
        // The limp hips lie a little above what they lie on; the clip's hips start 0.2 above its root.
        lying(Vec3(x, c.ground_top + 0.4f, 0), face_up_head_east, Vec3(x, c.ground_top, 0));
        helper->getUp();
        frames(1);
        // On the roof the hips lie at 1.9; less the clip's 0.2 that would put the root at 1.7, so
        // 1.5 shows that it is set on the ground found below. With the ground at -2 the floor of
        // zero wins.
        EXPECT_NEAR(enemy->position().y, c.expected_root, 0.01f);
        x += 20;
    }
}

TEST_F(GetUp, EveryCallOfCallGetUpRunsItsOwnGetUpAndTurnOn) {
    lying(Vec3(0, 0.2f, 0), face_up_head_east);
    auto* ai = enemy->get_component<ai_controller>();
    ai->set_enabled(false);
    const double t0 = now();
    // Due at t0 + 3. The second request, made at t0 + 1 with 1.5 s, is due earlier, at t0 + 2.5,
    // and neither replaces the other. The checks fall at about 2.45, 2.55 and 3.05 s.
    helper->CallGetUp(3);
    run(1);
    helper->CallGetUp(1.5f);
    run(1.45);
    EXPECT_FALSE(ai->enabled());
    EXPECT_LT(helper->ragdollingEndTime, 0);
    run(0.1);
    EXPECT_TRUE(ai->enabled());
    EXPECT_NEAR(helper->ragdollingEndTime, t0 + 2.5, 0.03);
    // Switched off again by hand, or the turn-on of the later request could not be seen.
    ai->set_enabled(false);
    run(0.5);
    EXPECT_TRUE(ai->enabled());
    EXPECT_NEAR(helper->ragdollingEndTime, t0 + 3, 0.03);
}

struct DeadCase {
    const char* kind;
};

TEST_F(GetUp, ADeadEnemyStaysDownWhenItsGetUpComes) {
    float x = 0;
    for (DeadCase c : {DeadCase{"Thug"}, DeadCase{"Gunman"}}) {
        SCOPED_TRACE(c.kind);
        GameObject& e = spawn(c.kind, Vec3(x, 0, 0));
        e.set_name(std::string(c.kind) + "Dead");
        x += 5;
        frames(2);
        auto* anim = e.get_component<animator>();
        auto* agent = e.get_component<nav_agent>();
        auto* marker = e.get_component<waypoint_marker>();
        // Thugs think with ai_controller and gunmen with ShootingAI; the common base pointer lets
        // both go through the same checks.
        Component* brain = e.get_component<ai_controller>();
        if (!brain) brain = e.get_component<game::ShootingAI>();
        ASSERT_NE(brain, nullptr);
        anim->set_enabled(false);
        brain->set_enabled(false);
        agent->set_enabled(false);
        marker->hide();
        auto* helper = e.get_component<RagdollHelper>();
        // Asked for while the enemy is still alive. He dies half a second later, so being dead has
        // to be checked when the get-up comes due and not when it is requested.
        helper->CallGetUp(1);
        run(0.5);
        if (auto* ai = e.get_component<ai_controller>())
            ai->change_health(-1000);
        else
            e.get_component<game::ShootingAI>()->Health = 0;
        run(1);
        EXPECT_FALSE(anim->enabled());
        EXPECT_FALSE(brain->enabled());
        EXPECT_FALSE(agent->enabled());
        EXPECT_FALSE(marker->shown);
        // A get-up begun at 1 s would still be blending now, at 1.5 s, so animated means that none
        // began.
        EXPECT_EQ(helper->state, State::animated);
    }
}

TEST_F(GetUp, ALimpThugStandsUpWhereHeFellWithHisAiAgentAndMarkerBack) {
    GameObject& thug = spawn("Thug", Vec3(0, 0, 0));
    frames(2);
    auto* anim = thug.get_component<animator>();
    auto* doll = thug.get_component<ragdoll>();
    auto* ai = thug.get_component<ai_controller>();
    auto* agent = thug.get_component<nav_agent>();
    auto* marker = thug.get_component<waypoint_marker>();
    auto* helper = thug.get_component<RagdollHelper>();
    anim->set_enabled(false);
    ai->set_enabled(false);
    agent->set_enabled(false);
    marker->hide();
    // Knocked sideways: the bones fly and fall.
    frames(1);
    for (const Handle<body>& b : doll->bones()) b->set_velocity(Vec3(3, 2, 0));
    run(2.5);
    ASSERT_TRUE(doll->is_limp());
    const Vec3 hips = world.find(thug.path() + "/Hips")->position();
    // Makes sure the body has left the root, which still stood near the origin; otherwise the
    // position checks below would pass without the root moving.
    ASSERT_GT(hips.x, 1.0f);
    helper->CallGetUp(0.5f);
    // Just past the 0.5 s delay: everything is back on at once, though the blend is still under
    // way.
    run(0.6);
    EXPECT_TRUE(anim->enabled());
    EXPECT_TRUE(ai->enabled());
    EXPECT_TRUE(agent->enabled());
    EXPECT_TRUE(marker->shown);
    EXPECT_NEAR(thug.position().x, hips.x, 0.3f);
    EXPECT_NEAR(thug.position().z, hips.z, 0.3f);
    run(1);
    EXPECT_FALSE(doll->is_limp());
    EXPECT_EQ(helper->state, State::animated);
}

}  // namespace
}  // namespace combat_test
