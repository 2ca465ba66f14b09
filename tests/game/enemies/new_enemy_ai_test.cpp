/*
 * Puts an enemy that looks, chases, shoots and patrols into a small yard world and checks its
 * flags, playing animation and agent speed. The fixture's build() places the hero, then the
 * pursuer with its eyes, and runs two frames so that there is a state to read. The tests then move
 * the hero, step frames and compare. They rest on a view of 60 degrees and 15 units, a shooting
 * distance of 3, two seconds of following out of sight and a five second wait on patrol.
 */
#include <string>

#include "game/enemies/NewEnemyAi.hpp"
#include "yard_world.hpp"

namespace ranged_test {
namespace {

struct Pursuer : Yard {
    GameObject* man = nullptr;
    GameObject* eyes = nullptr;
    GameObject* the_hero = nullptr;
    game::NewEnemyAi* ai = nullptr;
    animator* anim = nullptr;
    nav_agent* agent = nullptr;

    // The pursuer stands at `at` facing +z with its eyes 1.6 up; the hero at `hero_at`.
    void build(Vec3 at, Vec3 hero_at) {
        the_hero = &hero(hero_at);
        man = &object("Pursuer", at);
        man->set_tag("Enemy");
        auto* cap = man->add_component<capsule_collider>();
        cap->set_radius(0.3f);
        cap->set_height(1.8f);
        cap->set_center(Vec3(0, 0.9f, 0));
        agent = &give_agent(*man);
        anim = &give_animator(*man, "anim/gunman");
        eyes = &object("Eyes", at + Vec3(0, 1.6f, 0), man);
        ai = man->add_component<game::NewEnemyAi>();
        ai->Player = ObjectRef(the_hero);
        ai->VisionCenterPoint = ObjectRef(eyes);
        ai->MaxAngle = 60.0f;
        ai->MaxRadius = 15.0f;
        frames(2);
    }
    // Takes away the pursuer and the hero but not walls or pebbles, which stay until the test
    // removes them. The eyes, ai, anim and agent pointers keep their old values, so build() must
    // run again before they are used.
    void clear_built() {
        for (GameObject* o : {man, the_hero})
            if (o) world.destroy_immediate(o);
        man = the_hero = nullptr;
        frames(1);
    }
    std::string playing() { return anim->current_state_name(0); }
};

// Each miss is meant to fail for one reason. (6, 0, 2) is 6.3 away, well in range, but about 72
// degrees off the +z facing; 17 straight ahead is inside the cone but past the radius of 15.
struct ViewCase {
    const char* name;
    Vec3 hero;  // from the pursuer
    bool wall;  // a wall halfway between
    bool seen;
    const char* state;
    float speed;
};

TEST_F(Pursuer, HeChasesASeenHeroShootsHimWithinThreeAndOtherwisePatrols) {
    const ViewCase cases[] = {
        {"ahead at 8", Vec3(0, 0, 8), false, true, "RunAim", 3.5f},
        {"ahead at 2", Vec3(0, 0, 2), false, true, "Pistol_Shoot", 0.0f},
        {"behind at 2", Vec3(0, 0, -2), false, false, "Idle", 0.0f},
        {"outside the cone", Vec3(6, 0, 2), false, false, "Idle", 0.0f},
        {"beyond the range", Vec3(0, 0, 17), false, false, "Idle", 0.0f},
        {"behind a wall", Vec3(0, 0, 8), true, false, "Idle", 0.0f},
    };
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* w = c.wall ? &wall(Vec3(-20, 1.5f, -16), Vec3(4, 3, 0.4f)) : nullptr;
        frames(1);
        build(Vec3(-20, 0, -20), Vec3(-20, 0, -20) + c.hero);
        EXPECT_EQ(ai->isInFov, c.seen);
        EXPECT_EQ(playing(), c.state);
        EXPECT_FLOAT_EQ(agent->speed, c.speed);
        // A seen hero at 2 is shot at without being chased, so no last known position is kept for
        // him. The std::string makes this a comparison of text rather than of pointers.
        EXPECT_EQ(ai->haveLastKnownPos, c.seen && c.state == std::string("RunAim"));
        if (w) world.destroy_immediate(w);
        clear_built();
    }
}

TEST_F(Pursuer, AtExactlyThreeHeNeitherChasesNorShoots) {
    build(Vec3(0, 0, 0), Vec3(0, 0, 9));
    frames(2);
    ASSERT_EQ(playing(), "RunAim");
    agent->set_enabled(false);  // hold him where he stands
    the_hero->set_position(man->position() + Vec3(0, 0, 3));
    // Read after the hero has moved but before the next frame, so this is still the destination of
    // the earlier chase, near z = 9.
    const Vec3 sent = *ai->navmesh->destination();
    frames(2);
    EXPECT_TRUE(ai->isInFov);
    EXPECT_EQ(playing(), "RunAim");
    EXPECT_FLOAT_EQ(ai->PositionGatherTime, 2.0f);  // only a chase sets it
    agent->set_enabled(true);
    // The hero now stands little more than 3 from the origin, so a fresh chase would have shifted
    // the destination by over 5 units, far beyond the 0.5 allowed.
    EXPECT_FALSE(agent->destination().has_value() && glm::length(*agent->destination() - sent) > 0.5f);
}

TEST_F(Pursuer, LosingSightHeFollowsTheHeroForTwoSecondsThenGoesToWhereHeWasAndGivesUp) {
    build(Vec3(0, 0, -10), Vec3(0, 0, -2));
    frames(2);
    ASSERT_TRUE(ai->haveLastKnownPos);
    // The hero steps behind a wall and walks on along it.
    wall(Vec3(0, 1.5f, -4), Vec3(12, 3, 0.4f));
    frames(2);
    ASSERT_FALSE(ai->isInFov);
    for (int i = 0; i < 60; ++i) {
        the_hero->set_position(Vec3(0.1f * static_cast<float>(i), 0, 2));
        frames(1);
    }
    // The hero moves 0.1 a frame and was last put at 59 * 0.1 = 5.9; the tolerance allows one
    // frame of lag.
    EXPECT_NEAR(ai->lastKnownPostition.x, 5.9f, 0.11f);  // 1 s out of sight: still following
    for (int i = 60; i < 180; ++i) {
        the_hero->set_position(Vec3(0.1f * static_cast<float>(i), 0, 2));
        frames(1);
    }
    // Two seconds are 120 frames, which ends the following near x = 11.9, while the hero has gone
    // on to 17.9.
    const float last_x = ai->lastKnownPostition.x;
    EXPECT_LT(last_x, 12.5f);  // followed for 2 s only
    EXPECT_GT(last_x, 11.0f);
    EXPECT_LE(ai->PositionGatherTime, 0.0f);
    EXPECT_EQ(playing(), "RelaxedWalk");
    EXPECT_FLOAT_EQ(agent->speed, 1.0f);
    // Far outside the radius of 15 from the remembered spot, so the search cannot turn into a new
    // chase.
    the_hero->set_position(Vec3(30, 0, 30));
    for (int i = 0; i < 1200 && ai->haveLastKnownPos; ++i) frames(1);
    EXPECT_FALSE(ai->haveLastKnownPos);
    EXPECT_EQ(ai->lastKnownPostition, Vec3(0.0f));
    EXPECT_LT(glm::length(man->position() - Vec3(last_x, man->position().y, 2)), 3.0f);
    frames(1);
    EXPECT_EQ(playing(), "Idle");  // back on his circuit
}

TEST_F(Pursuer, OnlyTheFirstThirtyCollidersAroundHisEyesAreExamined) {
    // Thirty small colliders made before the hero take the thirty smallest ids.
    for (int i = 0; i < 30; ++i) {
        GameObject& pebble = object("Pebble", Vec3(-25 + 0.3f * static_cast<float>(i), 0.05f, 25));
        pebble.add_component<sphere_collider>()->set_radius(0.05f);
    }
    build(Vec3(-20, 0, 20), Vec3(-20, 0, 26));
    frames(2);
    EXPECT_FALSE(ai->isInFov);
    EXPECT_EQ(playing(), "Idle");

    clear_built();
    build(Vec3(20, 0, 20), Vec3(20, 0, 26));  // the pebbles lie out of this sphere
    frames(2);
    EXPECT_TRUE(ai->isInFov);
}

// With no distance between the two there is no direction to turn to, and normalizing a zero vector
// would put NaN into the rotation. The 25 degree turn also exposes a reset to identity, whose dot
// product would be about 0.976.
TEST_F(Pursuer, AHeroAtHisEyesLeavesHisRotationAlone) {
    build(Vec3(0, 0, 0), Vec3(0, 0, 2));
    man->set_rotation(quat_from_euler_degrees(Vec3(0, 25, 0)));
    const Quat before = man->rotation();
    the_hero->set_position(man->position());
    ai->Shoot();
    EXPECT_TRUE(finite(man->rotation()));
    EXPECT_NEAR(glm::dot(man->rotation(), before), 1.0f, 1e-5f);
}

TEST_F(Pursuer, HisPatrolWaitsFiveSecondsAtEachWalkPointInTurn) {
    build(Vec3(0, 0, 0), Vec3(30, 0, -30));
    GameObject& a = object("A", Vec3(0, 0, 8));
    GameObject& b = object("B", Vec3(8, 0, 0));
    ai->WalkPoints = {ObjectRef(&a), ObjectRef(&b)};
    run(4.9);
    EXPECT_EQ(ai->WalkDestinationPoints, 0);
    EXPECT_EQ(playing(), "Idle");
    run(0.2);
    EXPECT_EQ(ai->WalkDestinationPoints, 1);
    run(0.5);
    EXPECT_EQ(playing(), "RelaxedWalk");
    EXPECT_FLOAT_EQ(agent->speed, 1.5f);
    // Index 9 among two points has to stand for 1, the last of them, for the stored next index to
    // come out as 0.
    ai->WalkDestinationPoints = 9;  // set from outside: still names a walk point
    ai->GoToNextWalkingPoint();
    EXPECT_EQ(ai->WalkDestinationPoints, 0);
}

}  // namespace
}  // namespace ranged_test
