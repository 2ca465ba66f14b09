/*
 * Drops, walks, jumps and damages a hero in a bare physics world and checks his grounding, speeds,
 * facing and glide state. Each test places simple boxes and a hero, sets his public fields or
 * calls his methods, then advances whole fixed steps of 0.02 s before reading him back. Tables of
 * cases cover the thresholds: ledge overhang, slope angle, extra gravity, strafing mode and glide
 * cancelling. Tests on the ground mostly run 0.3 s first, so that he has landed before input
 * counts.
 */
#include <cmath>
#include <ostream>

#include "movement_yard.hpp"
#include "tests/support/case_name.hpp"

namespace movement_test {
namespace {

using Locomotion = hero_controller::LocomotionType;

TEST_F(Yard, GroundDistanceIsMeasuredFromTheCapsulesLowestPoint) {
    ground();
    hero_controller& h = hero(Vec3(0, 1.5f, 0));
    steps(1);
    EXPECT_FALSE(h.is_grounded);
    // A single step of falling moves him only millimetres, so the distance still reads as the
    // starting height.
    EXPECT_NEAR(h.ground_distance, 1.5f, 0.01f);
    run(1.5);
    EXPECT_TRUE(h.is_grounded);
    EXPECT_LE(h.ground_distance, h.ground_max_distance);
    EXPECT_NEAR(h.game_object().position().y, 0.0f, 0.05f);
}

TEST_F(Yard, GroundDistanceFollowsTheLyingCapsuleOfTheGlidePose) {
    ground();
    hero_controller& h = hero(Vec3(0, 2, 0));
    steps(1);
    EXPECT_NEAR(h.ground_distance, 2.0f, 0.01f);
    // Lying along the hero's forward axis, the capsule's lowest point is its centre less the radius.
    h.GlidingCollder();
    EXPECT_EQ(h.capsule()->axis, 2);
    // The component's field is not enough: the shape held by the simulation has to turn as well.
    EXPECT_EQ(physics->simulation().collider(h.capsule()->collider_id())->shape.axis, 2);
    // Undoes the fall of the first step, so the next measurement starts again from a height of 2
    // at rest.
    h.game_object().set_position(Vec3(0, 2, 0));
    h.rigidbody()->set_velocity(Vec3(0.0f));
    steps(1);
    // The centre is 0.9 above the feet and the radius is 0.3, so the lowest point is 2.6 above the
    // ground.
    EXPECT_NEAR(h.ground_distance, 2.0f + hero_height / 2 - hero_radius, 0.05f);
    h.GroundCollider();
    EXPECT_EQ(physics->simulation().collider(h.capsule()->collider_id())->shape.axis, 1);
}

// The capsule's lowest sphere reaching past a ledge: the ray straight down misses the ledge, the
// sphere itself still finds it within the grounding distance; walls beside do not count.
struct LedgeCase {
    const char* what;
    float overhang;  // of the capsule's axis beyond the ledge's edge
    bool grounded;
    friend std::ostream& operator<<(std::ostream& o, const LedgeCase& c) { return o << c.what; }
};

class Ledge : public Yard, public testing::WithParamInterface<LedgeCase> {};

TEST_P(Ledge, SphereCatchesTheEdge) {
    const LedgeCase& c = GetParam();
    box("Ledge", Vec3(-1, 0.5f, 0), Vec3(2, 1, 2));  // top at y 1, edge at x 0
    hero_controller& h = hero(Vec3(c.overhang, 1.0f, 0));
    steps(1);
    EXPECT_EQ(h.is_grounded, c.grounded) << c.what << ": ground distance " << h.ground_distance;
}

INSTANTIATE_TEST_SUITE_P(Movement, Ledge,
                         testing::Values(LedgeCase{"over the top", -0.5f, true},
                                         LedgeCase{"edge within reach", 0.15f, true},
                                         LedgeCase{"edge beyond reach", 0.25f, false}),
                         [](const auto& info) { return hc_test::case_name(info.param.what, info.index); });

TEST_F(Yard, WallBesideTheHeroIsNoGround) {
    box("Wall", Vec3(0.35f, 2, 0), Vec3(0.1f, 4, 4));  // its face touches the capsule's side
    // His feet hang at y 1 beside a wall that spans 0 to 4, with nothing beneath him, so the wall
    // is the only thing a downward probe could mistake for ground.
    hero_controller& h = hero(Vec3(0, 1, 0));
    steps(1);
    EXPECT_FALSE(h.is_grounded);
}

struct SlopeCase {
    float angle;
    bool sliding;
    friend std::ostream& operator<<(std::ostream& o, const SlopeCase& c) {
        return o << c.angle << " degrees";
    }
};

class Slope : public Yard, public testing::WithParamInterface<SlopeCase> {};

TEST_P(Slope, SteepGroundSlidesTheHero) {
    const float a = glm::radians(GetParam().angle);
    box("Ramp", Vec3(0.0f), Vec3(10, 1, 10), Vec3(0, 0, GetParam().angle));
    // Lowest sphere resting on the ramp's top face.
    const Vec3 n(-std::sin(a), std::cos(a), 0.0f);
    // The box is 1 thick and centred on the origin, so its top face lies 0.5 along the normal and
    // the sphere's centre one radius further. At 60 degrees that is (-0.69, 0.4), which puts the
    // feet at y 0.1.
    const Vec3 sphere = n * 0.5f + n * hero_radius;
    hero_controller& h = hero(sphere - Vec3(0, hero_radius, 0));
    steps(1);
    EXPECT_TRUE(h.is_grounded);
    EXPECT_EQ(h.is_sliding, GetParam().sliding);
}

INSTANTIATE_TEST_SUITE_P(Movement, Slope, testing::Values(SlopeCase{20, false}, SlopeCase{60, true}),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param.angle)); });

TEST_F(Yard, IsGroundedParameterFollowsTheFlagThroughFallAndLanding) {
    ground();
    hero_controller& h = hero(Vec3(0, 1, 0), true);
    animator& a = *h.get_component<animator>();
    // Starts out disagreeing with the airborne hero, so the very first step has to correct it.
    a.set_bool("IsGrounded", true);
    bool landed = false;
    for (int i = 0; i < 100; ++i) {
        steps(1);
        ASSERT_EQ(a.get_bool("IsGrounded"), h.is_grounded) << "step " << i;
        landed = landed || h.is_grounded;
    }
    EXPECT_TRUE(landed);
    EXPECT_TRUE(a.get_bool("IsGrounded"));
}

TEST_F(Yard, LandingEndsTheGlideAtTheFirstGroundedStep) {
    ground();
    hero_controller& h = hero(Vec3(0, 1, 0), true);
    animator& a = *h.get_component<animator>();
    a.set_bool("gliding", true);
    h.rigidbody()->set_drag(5);
    steps(1);
    ASSERT_FALSE(h.is_grounded);
    // The glide is checked before each step, while he is known to be airborne, and the loop ends
    // on the first grounded step. The checks after it therefore see that same step's result. The
    // limit of 200 steps ends the loop if he never lands.
    for (int i = 0; i < 200 && !h.is_grounded; ++i) {
        EXPECT_TRUE(a.get_bool("gliding"));
        EXPECT_FLOAT_EQ(h.rigidbody()->drag, 5.0f);
        steps(1);
    }
    ASSERT_TRUE(h.is_grounded);
    EXPECT_FALSE(a.get_bool("gliding"));
    EXPECT_FLOAT_EQ(h.rigidbody()->drag, 0.0f);
}

// Extra gravity adds to the world's while airborne: the stomp dive's -100 falls far faster.
struct FallCase {
    float extra_gravity;
    friend std::ostream& operator<<(std::ostream& o, const FallCase& c) {
        return o << "extra gravity " << c.extra_gravity;
    }
};

class Fall : public Yard, public testing::WithParamInterface<FallCase> {};

TEST_P(Fall, ExtraGravityAddsToTheWorldsWhileAirborne) {
    hero_controller& h = hero(Vec3(0, 100, 0));
    h.extra_gravity = GetParam().extra_gravity;
    run(0.5);
    // Speed gained is acceleration times time: an extra -100 alone adds -50 over the 0.5 s.
    // Starting at 100 with no ground keeps him airborne throughout.
    const float expected = (physics->simulation().gravity().y + GetParam().extra_gravity) * 0.5f;
    EXPECT_NEAR(h.rigidbody()->velocity().y, expected, std::abs(expected) * 0.03f);
}

INSTANTIATE_TEST_SUITE_P(Movement, Fall, testing::Values(FallCase{-10}, FallCase{0}, FallCase{-100}),
                         [](const auto& info) {
                             // The sign is dropped because a test name may not contain a minus.
                             return std::to_string(static_cast<int>(-info.param.extra_gravity));
                         });

TEST_F(Yard, WalksRelativeToTheCameraAndTurnsTowardTheWay) {
    ground();
    hero_controller& h = hero(Vec3(0, 0, 0));
    h.camera = &camera_facing(90);  // the camera looks along +X
    run(0.3);
    h.input = Vec2(0, 1);
    run(1.0);
    const Vec3 v = flat(h.rigidbody()->velocity());
    EXPECT_NEAR(v.x, h.free_speed, 0.3f);
    EXPECT_NEAR(v.z, 0.0f, 0.1f);
    // He was created facing +Z, so he has turned a quarter circle toward his movement.
    EXPECT_GT(glm::dot(h.game_object().forward(), Vec3(1, 0, 0)), 0.99f);
    EXPECT_GT(h.game_object().position().x, 3.0f);
    EXPECT_TRUE(h.is_grounded);
    // Upright throughout.
    EXPECT_GT(h.game_object().up().y, 0.999f);
    h.input = Vec2(0, 0);
    run(0.5);
    EXPECT_LT(glm::length(flat(h.rigidbody()->velocity())), 0.1f);
}

// Strafing keeps the hero facing the camera's way while he moves to the side; free movement turns
// him toward where he goes.
struct StrafeCase {
    const char* what;
    Locomotion type;
    bool strafing_flag;
    bool faces_camera;
    friend std::ostream& operator<<(std::ostream& o, const StrafeCase& c) { return o << c.what; }
};

class Strafe : public Yard, public testing::WithParamInterface<StrafeCase> {};

TEST_P(Strafe, LocomotionTypeDecidesTheFacing) {
    const StrafeCase& c = GetParam();
    ground();
    // Facing 180 at the start matches neither expected direction, so every case has to turn him.
    hero_controller& h = hero(Vec3(0, 0, 0), false, 180);
    h.camera = &camera_facing(0);
    h.locomotion_type = c.type;
    h.is_strafing = c.strafing_flag;
    run(0.3);
    h.input = Vec2(1, 0);  // to the camera's right: +X
    run(1.0);
    const Vec3 v = flat(h.rigidbody()->velocity());
    EXPECT_NEAR(v.x, c.faces_camera ? h.strafe_speed : h.free_speed, 0.3f) << c.what;
    const Vec3 facing = c.faces_camera ? Vec3(0, 0, 1) : Vec3(1, 0, 0);
    EXPECT_GT(glm::dot(h.game_object().forward(), facing), 0.99f) << c.what;
}

// The flag decides only under free_with_strafe; the other two types override it in opposite
// directions.
INSTANTIATE_TEST_SUITE_P(
    Movement, Strafe,
    testing::Values(StrafeCase{"free", Locomotion::free_with_strafe, false, false},
                    StrafeCase{"free with strafe", Locomotion::free_with_strafe, true, true},
                    StrafeCase{"strafe only", Locomotion::strafe_only, false, true},
                    StrafeCase{"free only ignores the flag", Locomotion::free_only, true, false}),
    [](const auto& info) { return hc_test::case_name(info.param.what, info.index); });

TEST_F(Yard, JumpReachesItsHeightOnlyFromTheGround) {
    ground();
    hero_controller& h = hero(Vec3(0, 0, 0));
    run(0.3);
    ASSERT_TRUE(h.is_grounded);
    h.jump();
    float top = 0.0f;
    bool left_ground = false;
    for (int i = 0; i < 150; ++i) {
        steps(1);
        top = std::max(top, h.game_object().position().y);
        left_ground = left_ground || !h.is_grounded;
        // These requests fall in steps 6 to 9, after he has left the ground. If they counted, the
        // top would rise past the jump height checked below.
        if (left_ground && i > 5 && i < 10) h.jump();  // asked for in the air: nothing
    }
    EXPECT_TRUE(left_ground);
    EXPECT_NEAR(top, h.jump_height, 0.25f);
    EXPECT_TRUE(h.is_grounded);
}

TEST_F(Yard, AirborneSpeedIsTheSpeedOfAirControl) {
    for (float speed : {9.0f, 24.0f}) {
        hero_controller& h = hero(Vec3(0, 500, 0));
        h.airborne_speed = speed;
        // Leaves only the world's gravity, so he stays far above anything during the 2 s.
        h.extra_gravity = 0;
        h.input = Vec2(0, 1);
        run(2.0);
        EXPECT_NEAR(flat(h.rigidbody()->velocity()).z, speed, speed * 0.03f);
        // The next hero is created at the same spot and would otherwise share it with this one.
        world.destroy_immediate(&h.game_object());
    }
}

struct CancelCase {
    float before;
    float after;
    friend std::ostream& operator<<(std::ostream& o, const CancelCase& c) {
        return o << c.before << " -> " << c.after;
    }
};

class Cancel : public Yard, public testing::WithParamInterface<CancelCase> {};

// Speeds strictly above ten lose ten; ten and below stay as they are. Cancelling from 24 gives 14
// and again gives 4, where a third cancel would change nothing. No step is run, so speed,
// parameter and drag must all change within the call.
TEST_P(Cancel, TakesTenOffOnlyAboveTen) {
    hero_controller& h = hero(Vec3(0, 50, 0), true);
    animator& a = *h.get_component<animator>();
    a.set_bool("gliding", true);
    h.rigidbody()->set_drag(5);
    h.airborne_speed = GetParam().before;
    h.CancelGliding();
    EXPECT_FLOAT_EQ(h.airborne_speed, GetParam().after);
    EXPECT_FALSE(a.get_bool("gliding"));
    EXPECT_FLOAT_EQ(h.rigidbody()->drag, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Movement, Cancel,
                         testing::Values(CancelCase{24, 14}, CancelCase{14, 4}, CancelCase{10.5f, 0.5f},
                                         CancelCase{10, 10}, CancelCase{9, 9}),
                         [](const auto& info) {
                             return hc_test::case_name(testing::PrintToString(info.param), info.index);
                         });

TEST_F(Yard, TheHeroIsTheLastOneWokenUntilDestroyed) {
    EXPECT_EQ(hero_controller::instance(world), nullptr);
    hero_controller& first = hero(Vec3(0, 10, 0));
    EXPECT_EQ(hero_controller::instance(world), &first);
    hero_controller& second = hero(Vec3(5, 10, 0));
    EXPECT_EQ(hero_controller::instance(world), &second);
    // Destroying an earlier hero must not clear the entry of the later one; only the current
    // hero's own end does.
    world.destroy_immediate(&first.game_object());
    EXPECT_EQ(hero_controller::instance(world), &second);
    world.destroy_immediate(&second.game_object());
    EXPECT_EQ(hero_controller::instance(world), nullptr);
}

TEST_F(Yard, TheDeadStandStill) {
    ground();
    hero_controller& h = hero(Vec3(0, 0, 0));
    run(0.3);
    Damage hit;
    hit.damage_value = 1000;
    h.take_damage(hit, false);
    // Makes sure the blow was fatal, since otherwise the standing still below would prove nothing.
    ASSERT_TRUE(h.dead());
    h.input = Vec2(0, 1);
    h.jump();
    run(1.0);
    // Measured from the origin where he was placed, height included, so neither walking nor
    // jumping can go unnoticed.
    EXPECT_LT(glm::length(h.game_object().position()), 0.05f);
}

}  // namespace
}  // namespace movement_test
