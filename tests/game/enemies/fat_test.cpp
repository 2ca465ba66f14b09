/*
 * Exercises the brute's behaviour: hits and death, attacks, switching between two targets, patrol
 * waypoints and sight. For the tests that want the usual brute, build() makes the hero, a
 * companion, the brute with its settings, a health bar and a death probe, then runs two frames. A
 * test then calls the brute's methods directly or lets frames pass, and reads the outcome from his
 * public fields. No frame runs between a direct call and the check after it, so such a check shows
 * what the call itself did.
 */
#include "game/enemies/Fat.hpp"

#include <climits>
#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "engine/ui/ui.hpp"
#include "game/enemies/brute_hit_relay.hpp"
#include "game/enemies/field_of_view_sensor.hpp"
#include "game/player/IAmPlayer.hpp"
#include "yard_world.hpp"

namespace ranged_test {
namespace {

using State = game::Fat::FatState;
// The sensor looks for colliders of the hero's layer only: walls in view are no hero.
constexpr int hero_layer = 8;

// The pointers stay null until build() or hero_body() fills them. They are raw, so once the brute
// dies big and fat point at a destroyed object; a test that kills him takes an ObjectRef
// beforehand and asks that.
struct Brute : Yard {
    GameObject* big = nullptr;
    GameObject* the_hero = nullptr;
    GameObject* companion = nullptr;
    GameObject* bar = nullptr;
    game::Fat* fat = nullptr;
    hero_controller* controller = nullptr;
    event_probe* deaths = nullptr;

    // The hero: a hero controller (EndAttack hurts him through it) with his marker.
    GameObject& hero_body(Vec3 feet) {
        GameObject& o = object("Hero", feet);
        o.set_tag("Player");
        o.add_component<body>()->mass = 70.0f;
        auto* cap = o.add_component<capsule_collider>();
        cap->set_radius(0.3f);
        cap->set_height(1.8f);
        // With a height of 1.8 a centre at 0.9 puts the lower end of the capsule at 0, so the
        // object's position is where the feet stand.
        cap->set_center(Vec3(0, 0.9f, 0));
        controller = o.add_component<hero_controller>();
        o.add_component<game::IAmPlayer>();
        return o;
    }
    // A brute at the origin after the hero at `hero_at`; `state` is the scene's initial state.
    void build(Vec3 hero_at, State state = State::Idle, int health = 20) {
        the_hero = &hero_body(hero_at);
        companion = &object("Adam", Vec3(-4, 0, 0));
        big = &object("Brute");
        big->set_tag("Enemy");
        give_agent(*big);
        give_animator(*big, "anim/brute");
        bar = &object("Bar");
        auto* s = bar->add_component<slider>();
        s->max = 1000;
        fat = big->add_component<game::Fat>();
        fat->fatState = state;
        fat->health = health;
        fat->target = ObjectRef(the_hero);
        // The companion comes first and the hero second, while the target starts as the hero, so a
        // switch has somewhere to go at once.
        fat->bothTarget = {ObjectRef(companion), ObjectRef(the_hero)};
        fat->minDistanceToAttack = 2.0f;
        fat->maxDistanceToWalk = 5.0f;
        fat->maxDistanceToRun = 10.0f;
        fat->dumpingInputVertical = 0.2f;
        fat->HealthSlider = Handle<slider>(s);
        fat->fatRagdoll = TemplateRef{"BruteRagdoll"};
        fat->hitDamage.damage_value = 30;
        deaths = object("Deaths").add_component<event_probe>();
        fat->OnDeath = event_calling(*deaths);
        // The settings are written before this first frame, so the brute does not step with half
        // of them in place.
        frames(2);
    }
};

struct HitCase {
    int health;
    float damage;
    int left;
};

// The difference is cut towards zero, not rounded down: 20 - 10.7 = 9.3 leaves 9, and 20 - 25.5 =
// -5.5 leaves -5. A NaN damage leaves health as it was, and a result beyond the range of int stops
// at INT_MIN or INT_MAX.
TEST_F(Brute, AHitTakesTheIntegerPartOfTheFloatDifference) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const HitCase cases[] = {
        {20, 10.7f, 9},       {1, 0.5f, 0},
        {20, -0.9f, 20},      {20, 0.0f, 20},
        {20, 25.5f, -5},      {20, nan, 20},
        {20, inf, INT_MIN},   {20, -inf, INT_MAX},
        {20, 1e30f, INT_MIN}, {-2147483000, 1e9f, INT_MIN},
    };
    build(Vec3(30, 0, 0), State::Patrol);
    // No frame runs inside the loop. Death is carried out by the frame step, so the same brute
    // survives the cases that leave him at or below zero.
    for (const HitCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.health) + " - " + std::to_string(c.damage));
        fat->health = c.health;
        fat->GetHit(c.damage);
        EXPECT_EQ(fat->health, c.left);
    }
}

// The hit alone has to end the patrol and mark the hero as detected, since this brute has no
// sensor. At 8 the hero is past the walk limit of 5 and short of the run limit of 10, hence Walk
// at the end.
TEST_F(Brute, AHitWakesAPatrollingBruteThatNeverSawTheHero) {
    build(Vec3(8, 0, 0), State::Patrol);
    fat->GetHit(3.0f);
    EXPECT_EQ(fat->fatState, State::Idle);
    EXPECT_TRUE(fat->isPlayerDetect);
    EXPECT_TRUE(fat->getHitDelay);
    run(1.0);
    nav_agent* agent = big->get_component<nav_agent>();
    ASSERT_TRUE(agent->destination().has_value());
    EXPECT_NEAR(agent->destination()->x, 8.0f, 0.5f);
    EXPECT_EQ(fat->fatState, State::Walk);  // the walk band, 0.3 s after he first measured it
}

TEST_F(Brute, AtZeroHealthHeDiesInOneFrameLeavingARagdollThatIsLaterRemoved) {
    build(Vec3(30, 0, 0));
    // Moved off the origin so that the ragdoll's place can be told from a default one.
    big->set_position(Vec3(3, 0, 2));
    const ObjectRef self(big);
    // 20 - 0.5 = 19.5 is cut to 19, and below 1 - 0.5 = 0.5 is cut to 0, so half a point is enough
    // to kill at health 1.
    fat->GetHit(0.5f);
    EXPECT_EQ(fat->health, 19);
    fat->health = 1;
    fat->GetHit(0.5f);
    EXPECT_EQ(fat->health, 0);
    frames(1);
    EXPECT_EQ(deaths->calls, 1);
    EXPECT_FALSE(self.get());
    EXPECT_FALSE(bar->active_self());
    const ObjectRef doll(world.find("/BruteRagdoll"));
    ASSERT_TRUE(doll.get());
    EXPECT_NEAR(doll->position().x, 3.0f, 0.2f);
    run(5.5);
    EXPECT_FALSE(doll.get());
}

TEST_F(Brute, InReachTheAttackNumberIsRedrawnEveryFrameAndOutOfReachItFallsToZero) {
    build(Vec3(1.5f, 0, 0));
    std::set<int> seen;
    for (int i = 0; i < 120; ++i) {
        frames(1);
        // Puts the hero back at 1.5, inside the reach of 2, whatever either of them did in the
        // frame; otherwise the brute could leave the attack band halfway through.
        the_hero->set_position(big->position() + Vec3(1.5f, 0, 0));
        seen.insert(fat->Attack_ID);
        ASSERT_GE(fat->Attack_ID, -1);
        ASSERT_LE(fat->Attack_ID, 3);
    }
    // Every value from -1 to 3 has to turn up within the 120 frames, which a number drawn once and
    // then kept would fail.
    EXPECT_EQ(seen, (std::set<int>{-1, 0, 1, 2, 3}));
    EXPECT_EQ(fat->fatState, State::Idle);
    auto* a = big->get_component<animator>();
    EXPECT_FLOAT_EQ(a->layer_weight(a->layer_index("LowerBody")), 0.5f);

    // At 4 the hero is beyond the reach of 2, and a direct call to Attack() must clear the number
    // without waiting for a frame.
    the_hero->set_position(big->position() + Vec3(4, 0, 0));
    fat->Attack();
    EXPECT_EQ(fat->Attack_ID, 0);
}

struct EndAttackCase {
    float distance;
    bool hurt;
};

// The limit is 2.5 and strict: 2.4 hurts and 2.5 does not. It is wider than the attack reach of 2
// set in build(). A blow takes 30, so 100 becomes 70.
TEST_F(Brute, TheEndOfAnAttackHurtsTheHeroOnlyCloserThanTheDamageDistance) {
    const EndAttackCase cases[] = {{2.4f, true}, {2.5f, false}, {2.6f, false}, {0.0f, true}};
    build(Vec3(30, 0, 0));
    for (const EndAttackCase& c : cases) {
        SCOPED_TRACE(c.distance);
        // Health is refilled for each case, so an earlier blow cannot pass for a later one.
        controller->current_health = 100.0f;
        the_hero->set_position(big->position() + Vec3(0, 0, c.distance));
        fat->EndAttack();
        EXPECT_FLOAT_EQ(controller->current_health, c.hurt ? 70.0f : 100.0f);
    }
    controller->current_health = 100.0f;
    // The companion stands at distance 0, where a hero would be hurt, so this part shows that the
    // distance to the target alone does not cause damage to the hero.
    companion->set_position(big->position());
    fat->target = ObjectRef(companion);
    the_hero->set_position(big->position() + Vec3(0, 0, 9));
    fat->EndAttack();  // the companion is never hurt here, nor the distant hero
    EXPECT_FLOAT_EQ(controller->current_health, 100.0f);
}

// The first tick, about 1 s in, picks the companion and locks the choice for his 4 s, to about 5
// s. A tick after the lock has ended switches back, and the hero's lock then lasts 2.5 s.
// HitingDelay is the lock.
TEST_F(Brute, HeSwitchesTargetsAtTheFirstTickAndBackAfterTheTargetingTime) {
    // Both targets stand between the attack reach and the walk band: he stands and watches.
    build(Vec3(3, 0, 0));
    companion->set_position(Vec3(-3, 0, 0));
    fat->isMoreTargets = true;
    fat->adamTargetingTime = 4.0f;
    fat->playerTargetingTime = 2.5f;
    fat->startTargetingInvoke();
    run(0.9);
    EXPECT_EQ(fat->target.get(), the_hero);
    run(0.3);  // 1.2 s: the first tick has switched
    EXPECT_EQ(fat->target.get(), companion);
    EXPECT_FALSE(fat->isPlayerTarget);
    EXPECT_TRUE(fat->HitingDelay);
    EXPECT_TRUE(fat->delayTargetArrived);
    // Still inside the lock, which ends about 4 s after the first tick.
    run(3.6);  // 4.8 s
    EXPECT_TRUE(fat->HitingDelay);
    run(0.5);  // 5.3 s: unlocked, the next tick is due at 6
    EXPECT_FALSE(fat->HitingDelay);
    EXPECT_EQ(fat->target.get(), companion);
    run(1.0);  // 6.3 s
    EXPECT_EQ(fat->target.get(), the_hero);
    EXPECT_TRUE(fat->isPlayerTarget);
    run(2.5);  // 8.8 s: the hero's time was scheduled at 6 for 2.5 s, unlocked at 8.5, switched at 9
    EXPECT_EQ(fat->target.get(), the_hero);
    run(0.5);
    EXPECT_EQ(fat->target.get(), companion);
}

// A list of one leaves nobody to switch to, so the hero stays the target and no lock is set.
TEST_F(Brute, WithTooFewTargetsSwitchingChangesNothing) {
    build(Vec3(3, 0, 0));
    fat->bothTarget = {ObjectRef(companion)};
    fat->getTarget();
    fat->EndAttack();
    EXPECT_EQ(fat->target.get(), the_hero);
    EXPECT_FALSE(fat->HitingDelay);
}

TEST_F(Brute, AChasingBrutePassesHisWaypointsWithoutStopping) {
    build(Vec3(12, 0, 0), State::Run);
    GameObject& w0 = object("W0", Vec3(1, 0, 0));
    GameObject& w1 = object("W1", Vec3(-10, 0, 0));
    fat->waypointsContainer = {ObjectRef(&w0), ObjectRef(&w1)};
    // W0 is 1 away, well inside this radius, so a patrolling brute would count it in the first
    // frame. With the hero detected and 12 away, the counters must stay at 0.
    fat->nextWaypointPassRadius = 3;
    fat->isPlayerDetect = true;
    for (int i = 0; i < 30; ++i) {
        frames(1);
        ASSERT_NE(fat->fatState, State::Idle) << "frame " << i;
    }
    EXPECT_EQ(fat->currentWaypoint, 0);
    EXPECT_EQ(fat->totalWaypointPassed, 0);
}

// W0 lies 0.5 from the start, inside the radius of 1, and is counted in the first frame; W1 at 4
// has to be walked to. Passing the last waypoint sets the index back to 0 and raises lap.
TEST_F(Brute, APatrollingBrutePausesAtEachWaypointAndWrapsRound) {
    build(Vec3(30, 0, 30), State::Patrol);
    GameObject& w0 = object("W0", Vec3(0.5f, 0, 0));
    GameObject& w1 = object("W1", Vec3(0, 0, 4));
    fat->waypointsContainer = {ObjectRef(&w0), ObjectRef(&w1)};
    fat->nextWaypointPassRadius = 1;
    frames(1);
    EXPECT_EQ(fat->currentWaypoint, 1);
    EXPECT_TRUE(fat->isPatrolIdle);
    EXPECT_EQ(fat->fatState, State::Patrol);
    run(1.9);
    EXPECT_TRUE(fat->isPatrolIdle);                            // a pause lasts 2 s at least
    // The cap of 600 frames ends the loop if he never arrives, and the checks below then fail.
    for (int i = 0; i < 600 && fat->lap == 0; ++i) frames(1);  // the pause, then the walk to W1
    EXPECT_EQ(fat->lap, 1);
    EXPECT_EQ(fat->currentWaypoint, 0);
    EXPECT_EQ(fat->totalWaypointPassed, 2);
}

// An index past the end or below zero is put back to 0 by the frame step, and an empty list leaves
// him patrolling. W0 is 8 away, so reaching it plays no part.
TEST_F(Brute, AWaypointIndexOutsideTheListOrAnEmptyListDoesNotStopHim) {
    build(Vec3(30, 0, 30), State::Patrol);
    GameObject& w0 = object("W0", Vec3(8, 0, 0));
    fat->waypointsContainer = {ObjectRef(&w0)};
    fat->nextWaypointPassRadius = 1;
    fat->currentWaypoint = 12;
    frames(2);
    EXPECT_EQ(fat->currentWaypoint, 0);
    fat->currentWaypoint = -3;
    frames(1);
    EXPECT_EQ(fat->currentWaypoint, 0);
    fat->waypointsContainer.clear();
    frames(2);
    EXPECT_EQ(fat->fatState, State::Patrol);
}

TEST_F(Brute, ABruteMissingHisPartsStillStepsAndDies) {
    GameObject& bare = object("Bare", Vec3(-10, 0, -10));
    auto* lone = bare.add_component<game::Fat>();
    lone->health = 5;
    lone->fatState = State::Run;
    lone->idleAudioClips.clear();
    frames(1);
    run(5.0);  // no target, agent, animator, bar or sounds
    lone->Attack();
    lone->getTarget();
    lone->EndAttack();
    lone->PlaySound("sounds/none");
    // Taken before the lethal hit, 5 - 9 = -4, because lone and bare are gone after the next
    // frame.
    const ObjectRef self(&bare);
    lone->GetHit(9.0f);
    frames(1);
    EXPECT_FALSE(self.get());
}

TEST_F(Brute, AHeroOnTopOfHimLeavesHisRotationAlone) {
    build(Vec3(30, 0, 0));
    // The turn of 40 degrees makes a reset visible: against no rotation at all the dot product
    // would be cos 20, about 0.94, far outside the tolerance.
    big->set_rotation(quat_from_euler_degrees(Vec3(0, 40, 0)));
    const Quat before = big->rotation();
    the_hero->get_component<body>()->set_kinematic(true);
    // Straight above him there is no horizontal direction to face, and normalising a zero vector
    // would give NaN.
    the_hero->set_position(big->position() + Vec3(0, 2, 0));
    fat->Look();
    EXPECT_TRUE(finite(big->rotation()));
    EXPECT_NEAR(glm::dot(big->rotation(), before), 1.0f, 1e-5f);
}

// The collider and the relay sit on a child, and the damage must reach the brute on the parent by
// both routes: 20 - 7 = 13, then 13 - 7 = 6. It also wakes him from patrol.
TEST_F(Brute, BlowsAndShotsOnHisBodyReachHimAsHits) {
    build(Vec3(30, 0, 0), State::Patrol);
    GameObject& torso = object("Torso", Vec3(0, 1, 0), big);
    torso.add_component<box_collider>()->set_size(Vec3(1, 1.5f, 0.8f));
    torso.add_component<game::brute_hit_relay>();
    Damage d;
    d.damage_value = 7;
    apply_melee_damage(torso, d, the_hero);
    EXPECT_EQ(fat->health, 13);
    apply_damage(torso, d);
    EXPECT_EQ(fat->health, 6);
    EXPECT_EQ(fat->fatState, State::Idle);
}

struct SightCase {
    const char* name;
    Vec3 hero;
    bool wall;
    bool seen;
};

// The angle of 110 is the whole cone, 55 to each side: the hero beside stands about 85 degrees off
// and is not seen. The far one is at 14 against a radius of 12, and the wall stands 3 ahead,
// between the eyes and a hero at 6.
TEST_F(Brute, HisEyesSeeTheHeroInFrontWithinRangeAndInPlainSight) {
    const SightCase cases[] = {
        {"ahead", Vec3(0, 0, 6), false, true},         {"behind", Vec3(0, 0, -4), false, false},
        {"beside", Vec3(6, 0, 0.5f), false, false},    {"too far", Vec3(0, 0, 14), false, false},
        {"behind a wall", Vec3(0, 0, 6), true, false},
    };
    for (const SightCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& eyes_at = object("Eyes", Vec3(40, 2, 40));
        auto* eyes = eyes_at.add_component<game::field_of_view_sensor>();
        eyes->viewRadius = 12.0f;
        eyes->viewAngle = 110.0f;
        eyes->targetMask = 1 << hero_layer;
        GameObject& h = hero(Vec3(40, 0, 40) + c.hero);
        h.set_layer(hero_layer);
        h.add_component<game::IAmPlayer>();
        GameObject* w = c.wall ? &wall(Vec3(40, 1.5f, 43), Vec3(6, 3, 0.4f)) : nullptr;
        frames(2);
        eyes->FindVisibleTargets();
        EXPECT_EQ(!eyes->visibleTargets.empty(), c.seen);
        if (c.seen) {
            ASSERT_EQ(eyes->visibleTargets.size(), 1u);
            EXPECT_TRUE(eyes->visibleTargets[0].get());
        }
        // Removed at once, so that the next case does not find this hero or wall still in view.
        world.destroy_immediate(&eyes_at);
        world.destroy_immediate(&h);
        if (w) world.destroy_immediate(w);
    }
}

TEST_F(Brute, APatrollingBruteThatSeesTheHeroStopsAndGoesAfterHim) {
    build(Vec3(0, 0, 7), State::Patrol);
    GameObject& eyes_at = object("Eyes", Vec3(0, 2, 0.4f), big);
    auto* eyes = eyes_at.add_component<game::field_of_view_sensor>();
    eyes->targetMask = 1 << hero_layer;
    the_hero->set_layer(hero_layer);
    fat->fieldOfView = Handle<game::field_of_view_sensor>(eyes);
    GameObject& w0 = object("W0", Vec3(-10, 0, -10));
    fat->waypointsContainer = {ObjectRef(&w0)};
    fat->nextWaypointPassRadius = 1;
    // After one frame the sensor has not yet reported the hero; by 0.3 s it has, and the brute
    // drops his patrol without having been hit.
    frames(1);
    EXPECT_EQ(fat->fatState, State::Patrol);
    run(0.3);
    EXPECT_EQ(fat->fatState, State::Idle);
    EXPECT_TRUE(fat->isPlayerDetect);
}

}  // namespace
}  // namespace ranged_test
