// The melee thug's frame step as the batched pass runs it: hits, bands, routines, waypoints,
// attacks and both deaths.
#include <climits>
#include <cmath>
#include <vector>

#include "enemy_world.hpp"
#include "game/player/RagdollThrust.hpp"

namespace enemy_test {
namespace {

// Adds two shortcuts to the yard: touch() hands the enemy a trigger contact directly, and
// hero_at_distance() picks the distance band. A touch sets flags on the enemy, and the next frame
// turns them into lost health, so tests call frames(1) between touching and checking health.
struct Melee : Yard {
    // A hand or power volume entering the enemy, as the physics step reports it.
    void touch(EnemyAI& e, const char* tag) {
        // The volume is made 20 below the ground so that it does not overlap an enemy by itself;
        // the contact is the call on the next line.
        Collider& v = volume(std::string("Volume") + tag, tag, Vec3(0, -20, 0));
        e.on_trigger_enter(v);
        world.destroy(&v.game_object());
    }
    void hero_at_distance(EnemyAI& e, float d) {
        // Measured from where the enemy stands now, along +z, so place the enemy first.
        hero->set_position(e.game_object().position() + Vec3(0, 0, d));
    }
};

// A power volume sets both flags, a hand volume just isHit, and other tags neither. No frame runs
// here, because a step would use up isHit.
TEST_F(Melee, HitIntakeByTag) {
    struct Case {
        const char* tag;
        bool hit, by_power;
    };
    const Case cases[] = {{"HeroHand", true, false},
                          {"HitByPower", true, true},
                          {"Player", false, false},
                          {"EnemyHit", false, false},
                          {"Untagged", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        EnemyAI& e = thug(std::string("Thug") + c.tag);
        touch(e, c.tag);
        EXPECT_EQ(e.isHit, c.hit);
        EXPECT_EQ(e.isHitByPower, c.by_power);
    }
}

// isHitByPower is not cleared with isHit, so the hand hits that follow also cost 40 instead of 10:
// 100, 60, 20, then -20 and death.
TEST_F(Melee, APowerHitMakesEveryLaterHitCostThePowerRateAndMarksTheRagdoll) {
    EnemyAI& e = thug("Thug");
    e.enemyAIState = State::Patrol;
    frames(1);
    touch(e, "HitByPower");
    frames(1);
    EXPECT_EQ(e.health, 60);
    EXPECT_FALSE(e.isHit);
    EXPECT_TRUE(e.isHitByPower);
    touch(e, "HeroHand");
    frames(1);
    EXPECT_EQ(e.health, 20);
    touch(e, "HeroHand");
    frames(1);
    // The lethal hand hit: the enemy is gone and its ragdoll copy says a power killed it.
    EXPECT_EQ(world.find("/Thug"), nullptr);
    // The reference e is dead from here on; what is left to inspect is the ragdoll copy.
    GameObject* copy = world.find("/Ragdoll");
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->get_component<game::RagdollThrust>()->isPower);
}

TEST_F(Melee, TheRagdollCopyOfAHandKillStandsWhereTheEnemyStoodAndIsNotAPowerKill) {
    EnemyAI& e = thug("Thug", Vec3(3, 0, 4));
    // A quarter turn about y carries the forward direction from +z to +x, which is why the copy's
    // forward x is checked below.
    e.game_object().set_rotation(glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0)));
    e.enemyAIState = State::Patrol;
    // One hand hit costs 10 and leaves exactly 0, which already counts as dead.
    e.health = 10;
    frames(1);
    touch(e, "HeroHand");
    frames(1);
    EXPECT_EQ(world.find("/Thug"), nullptr);
    GameObject* copy = world.find("/Ragdoll");
    ASSERT_NE(copy, nullptr);
    EXPECT_LT(glm::distance(copy->position(), Vec3(3, 0, 4)), 1e-4f);
    EXPECT_GT(copy->forward().x, 0.99f);
    EXPECT_FALSE(copy->get_component<game::RagdollThrust>()->isPower);
    EXPECT_EQ(audio.plays["death.wav"], 1);
}

// isHit is a flag and not a count, so two touches before a step cost 10 together. The three extra
// frames show that the second touch is not charged later.
TEST_F(Melee, TwoHandVolumesInOneFrameCostOneHit) {
    EnemyAI& e = thug("Thug");
    e.enemyAIState = State::Patrol;
    frames(1);
    touch(e, "HeroHand");
    touch(e, "HeroHand");
    frames(1);
    EXPECT_EQ(e.health, 90);
    EXPECT_EQ(audio.plays["hit.wav"], 1);
    frames(3);
    EXPECT_EQ(e.health, 90);
}

TEST_F(Melee, TheHealthBarShowsHealthEveryFrame) {
    EnemyAI& e = thug("Thug");
    e.enemyAIState = State::Patrol;
    frames(1);
    EXPECT_FLOAT_EQ(bar(e), 100);
    // Health is written without a hit, so the bar has to follow the value itself and not the hit
    // handling.
    e.health = 37;
    frames(1);
    EXPECT_FLOAT_EQ(bar(e), 37);
}

TEST_F(Melee, ANewHealthBarShowsTheHealthAtOnce) {
    EnemyAI& e = thug("Thug");
    e.enemyAIState = State::Patrol;
    frames(1);
    GameObject& other = object("OtherBar", Vec3(0, 2, 0), &e.game_object());
    auto* s = other.add_component<engine::slider>();
    s->max = 1000;
    // Health stays at 100 across the swap. A step that wrote to the bar only when health changed
    // would leave the new one unfilled.
    e.slider = Handle<engine::slider>(s);
    frames(1);
    EXPECT_FLOAT_EQ(s->value, 100);
}

// The subtraction has to be done wider than int: -10 - INT_MAX is 9 below INT_MIN and stops there,
// and 10 - INT_MIN is 11 above INT_MAX and stops there. The first case just fits, at 5 - INT_MAX.
TEST_F(Melee, HugeReductionsClampInsteadOfOverflowing) {
    struct Case {
        int health, reduce;
        bool by_power;
        int after;
    };
    const Case cases[] = {
        {5, INT_MAX, false, 5 - INT_MAX},
        {-10, INT_MAX, false, INT_MIN},
        {10, INT_MIN, true, INT_MAX},
        {INT_MIN, 1, false, INT_MIN},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        EnemyAI& e = thug("Thug" + std::to_string(n++));
        e.enemyAIState = State::Patrol;
        e.isMonster = true;  // stays in the world to be read
        e.health = c.health;
        (c.by_power ? e.healthReduceByPower : e.healthReduce) = c.reduce;
        e.isHitByPower = c.by_power;
        // Set by hand rather than through touch(), so that each case chooses by isHitByPower which
        // of the two rates is charged.
        e.isHit = true;
        frames(1);
        EXPECT_EQ(e.health, c.after);
        EXPECT_EQ(e.isDie, c.after <= 0);
    }
}

// A distance to the hero with the state, attack number and pending delays expected after a single
// frame.
struct Band {
    float d;
    State state;
    int attack;
    bool walk_pending, run_pending;
};

// Reach includes its limit, so 1.5 attacks. Walk lies strictly between 4 and 9 and run strictly
// above 9, so exactly 4 and exactly 9 fall in neither and leave the enemy in Idle. Running raises
// both pending flags, walking just its own.
TEST_F(Melee, BandsOfAStandingEnemyIncludingTheirBoundaries) {
    // Attack reach 1.5, walk above 4, run above 9; an enemy standing with nothing pending.
    const Band cases[] = {
        {1.0f, State::Idle, 1, false, false}, {1.5f, State::Idle, 1, false, false},
        {1.6f, State::Idle, 0, false, false}, {4.0f, State::Idle, 0, false, false},
        {4.1f, State::Walk, 0, true, false},  {8.9f, State::Walk, 0, true, false},
        {9.0f, State::Idle, 0, false, false}, {9.1f, State::Run, 0, true, true},
        {40.0f, State::Run, 0, true, true},
    };
    int n = 0;
    for (const Band& c : cases) {
        SCOPED_TRACE(testing::Message() << "d = " << c.d);
        ++n;
        EnemyAI& e = thug("Thug" + std::to_string(n), Vec3(100.0f * n, 0, 0));
        // Switched off while the hero is moved to the tested distance, then switched on for the
        // one frame that measures it.
        e.game_object().set_active(false);
        hero_at_distance(e, c.d);
        e.game_object().set_active(true);
        frames(1);
        EXPECT_EQ(e.enemyAIState, c.state);
        EXPECT_EQ(e.Attack_ID, c.attack);
        EXPECT_EQ(e.attackDelay, c.attack == 1);
        EXPECT_EQ(e.checkDalayWalk, c.walk_pending);
        EXPECT_EQ(e.checkDalayRun, c.run_pending);
        const int lower = e.animator->layer_index("LowerBody");
        EXPECT_FLOAT_EQ(e.animator->layer_weight(lower), c.attack == 1 ? 0.5f : 0.0f);
        // The hero is shared by all cases, so an enemy that is done is switched off and does not
        // react when he moves on.
        e.game_object().set_active(false);
    }
}

TEST_F(Melee, APatrollingEnemyNeitherMeasuresNorLooksAtTheHero) {
    EnemyAI& e = thug("Thug");
    e.enemyAIState = State::Patrol;
    const Quat facing = e.game_object().rotation();
    // At 1 to the side he is within reach and off the facing line: an enemy that measured would
    // attack, and one that looked would turn. The rotation must stay exactly equal, with no
    // tolerance.
    hero->set_position(Vec3(1, 0, 0));
    frames(30);
    EXPECT_EQ(e.enemyAIState, State::Patrol);
    EXPECT_EQ(e.Attack_ID, 0);
    EXPECT_EQ(e.game_object().rotation(), facing);
}

TEST_F(Melee, TheEndOfTheDelaysSetsTheStateWhateverTheEnemyDidMeanwhile) {
    EnemyAI& e = thug("Thug");
    // 6 lies in the walk band, so the first frame starts the walk delay of 1 s.
    hero_at_distance(e, 6);
    frames(1);
    ASSERT_EQ(e.enemyAIState, State::Walk);
    // Into reach before the walk delay ends: Idle, until the delay's end says Walk again.
    hero_at_distance(e, 1);
    frames(1);
    EXPECT_EQ(e.enemyAIState, State::Idle);
    // With the frame before it this passes the 1 s delay, so the pending flag has to be down
    // although the enemy left the walk band meanwhile.
    run(1.0);
    EXPECT_FALSE(e.checkDalayWalk);
}

// With a timer of 0 the flag is down again after each frame, yet the state must hold at Run. With
// a timer of 1 the flag stays up throughout, since 30 frames at 1/60 s last just 0.5 s.
TEST_F(Melee, ARunDelayOfZeroKeepsAFarEnemyRunning) {
    struct Case {
        float timer;
        bool pending_after_each_frame;
    };
    for (const Case& c : {Case{0.0f, false}, Case{1.0f, true}}) {
        SCOPED_TRACE(c.timer);
        EnemyAI& e = thug("Thug" + std::to_string(static_cast<int>(c.timer)));
        e.TimerRun = c.timer;
        hero_at_distance(e, 20);
        for (int i = 0; i < 30; ++i) {
            frames(1);
            ASSERT_EQ(e.enemyAIState, State::Run) << "frame " << i;
            // With no wait the routine has ended by the frame's end; the next pass starts it again.
            ASSERT_EQ(e.checkDalayRun, c.pending_after_each_frame) << "frame " << i;
        }
        world.destroy(&e.game_object());
        frames(1);
    }
}

// 3 is beyond the reach of 1.5 and inside the walk limit of 4, so the enemy watches. Its forward y
// stays near 0, meaning it turns about the vertical, and its position must be exactly unchanged.
TEST_F(Melee, AStandingEnemyTurnsToAHeroInTheWatchBandButStaysPut) {
    EnemyAI& e = thug("Thug");
    hero->set_position(Vec3(3, 0, 0));
    run(2.0);
    EXPECT_EQ(e.enemyAIState, State::Idle);
    EXPECT_GT(e.game_object().forward().x, 0.99f);
    EXPECT_NEAR(e.game_object().forward().y, 0, 1e-4f);
    EXPECT_EQ(e.game_object().position(), Vec3(0.0f));
}

TEST_F(Melee, AStandingEnemyTurnsAgainWhenTheHeroGoesRoundIt) {
    EnemyAI& e = thug("Thug");
    // The second place is straight behind the enemy, a half turn, where the shortest way round is
    // ambiguous; the later ones are quarter turns.
    for (const Vec3 at : {Vec3(3, 0, 0), Vec3(-3, 0, 0), Vec3(0, 0, -3), Vec3(-3, 0, 0)}) {
        SCOPED_TRACE(testing::Message() << at.x << " " << at.z);
        hero->set_position(at);
        run(2.0);
        // Each place is 3 away, so at / 3 has length 1 and the dot product is the cosine of the
        // remaining angle: 0.99 allows about 8 degrees.
        EXPECT_GT(glm::dot(e.game_object().forward(), at / 3.0f), 0.99f);
    }
}

// The offsets are none, straight up, and a sideways one too small to count. Near 5 a float moves
// in steps of about 4.8e-7, so 1e-6 survives the addition as a tiny direction that is not zero.
TEST_F(Melee, ALookWithNoHorizontalDirectionKeepsTheRotation) {
    for (Vec3 offset : {Vec3(0, 0, 0), Vec3(0, 2, 0), Vec3(1e-6f, 1, -1e-6f)}) {
        SCOPED_TRACE(testing::Message() << offset.x << " " << offset.y << " " << offset.z);
        EnemyAI& e = thug("Thug", Vec3(5, 0, 5));
        const Quat facing = glm::angleAxis(glm::radians(30.0f), Vec3(0, 1, 0));
        e.game_object().set_rotation(facing);
        hero->set_position(Vec3(5, 0, 5) + offset);
        frames(5);
        const Quat q = e.game_object().rotation();
        EXPECT_FALSE(std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z) || std::isnan(q.w));
        // A quaternion and its negative are the same rotation, hence the absolute value.
        EXPECT_NEAR(std::abs(glm::dot(q, facing)), 1.0f, 1e-5f);
        world.destroy(&e.game_object());
        frames(1);
    }
}

// Each frame moves the value by 0.2 of the gap to the state's goal, 0.5 on patrol: 0.1, then 0.1 +
// 0.4 * 0.2 = 0.18. During a patrol pause the goal is 0, so 0.18 - 0.18 * 0.2 = 0.144. Both
// animator parameters receive the same number.
TEST_F(Melee, SmoothedInputFollowsTheStateByTheDampingFactorPerFrame) {
    EnemyAI& e = thug("Thug");
    e.enemyAIState = State::Patrol;
    frames(1);
    EXPECT_NEAR(e.InputVertical, 0.1f, 1e-6f);  // 0 + (0.5 - 0) * 0.2
    frames(1);
    EXPECT_NEAR(e.InputVertical, 0.18f, 1e-6f);
    EXPECT_FLOAT_EQ(e.animator->get_float("InputVertical"), e.InputVertical);
    EXPECT_FLOAT_EQ(e.animator->get_float("InputVertical2"), e.InputVertical);
    e.isPatrolIdle = true;
    frames(1);
    EXPECT_NEAR(e.InputVertical, 0.144f, 1e-6f);
}

// A thug with three waypoints, 10 apart from one to the next. It starts 15 from the first, so none
// is reached until a test moves it.
struct Circuit : Melee {
    EnemyAI* e = nullptr;
    std::vector<GameObject*> points;
    void SetUp() override {
        Melee::SetUp();
        e = &thug("Thug", Vec3(0, 0, -5));
        // Without a target the distance to the hero cannot change the state, and what the tests
        // see comes from the waypoints.
        e->target = ObjectRef();
        for (Vec3 p : {Vec3(0, 0, 10), Vec3(10, 0, 10), Vec3(10, 0, 0)}) {
            points.push_back(&object("WP" + std::to_string(points.size()), p));
            e->waypointsContainer.push_back(points.back()->ref());
        }
    }
    // Puts the enemy beside waypoint i (at its own height) and runs one frame.
    void reach(int i, Vec3 off = Vec3(0.5f, 3, 0)) {
        // With the default offset the enemy is 0.5 away on the ground but 3 higher. It still
        // counts as arrived, so height is left out of the measure.
        e->game_object().set_position(points[i]->position() + off);
        frames(1);
    }
};

// The index runs 1, 2, 0, and lap rises in the same frame in which it returns to 0, at the third
// and sixth arrival. The total keeps growing across laps.
TEST_F(Circuit, ThreeWaypointsAreWalkedInOrderAndEachReturnToTheFirstIsALap) {
    e->enemyAIState = State::Idle;
    const int expected_next[] = {1, 2, 0, 1, 2, 0};
    const int expected_lap[] = {0, 0, 1, 1, 1, 2};
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        reach(e->currentWaypoint);
        EXPECT_EQ(e->currentWaypoint, expected_next[k]);
        EXPECT_EQ(e->lap, expected_lap[k]);
        EXPECT_EQ(e->totalWaypointPassed, k + 1);
        EXPECT_EQ(e->enemyAIState, State::Idle);
        // Away from every waypoint: nothing more is reached.
        e->game_object().set_position(Vec3(-30, 0, -30));
        // If this frame counted a waypoint, the next round's checks against k + 1 would show it.
        frames(1);
    }
}

TEST_F(Circuit, ReachingAWaypointWhilePatrollingPausesTwoToFourSecondsOfGameTime) {
    e->enemyAIState = State::Patrol;
    reach(0);
    // The enemy is already pausing from the first waypoint, yet the next ones are still counted
    // when it is put beside them.
    reach(1);
    reach(2);
    ASSERT_EQ(e->currentWaypoint, 0);
    ASSERT_TRUE(e->isPatrolIdle);
    EXPECT_EQ(e->enemyAIState, State::Patrol);
    const double started = world.time().time();
    e->game_object().set_position(Vec3(-30, 0, -30));
    // Held at time scale 0: the pause is game time.
    world.time().set_time_scale(0);
    // Five seconds of frames at scale 0 would outlast the longest pause if it were counted in real
    // time.
    run(5);
    EXPECT_TRUE(e->isPatrolIdle);
    world.time().set_time_scale(1);
    while (e->isPatrolIdle && world.time().time() - started < 10) frames(1);
    const double paused = world.time().time() - started;
    EXPECT_GE(paused, 2.0 - 1e-6);
    // The flag is looked at once a frame, so the upper limit allows two frames more than 4 s.
    EXPECT_LE(paused, 4.0 + 2 * rt.dt());
}

// The radius is 1 in the enemy's own units, so its size in the world grows with the scale: 2 at
// scale 2, where 1.9 arrives and 2.1 does not, and 0.5 at scale 0.5, where 0.6 is too far. Exactly
// 1 at scale 1 does not count.
TEST_F(Circuit, TheReachRadiusIsStrictAndMeasuredInTheEnemysOwnScale) {
    struct Case {
        float scale, distance;
        bool reached;
    };
    const Case cases[] = {
        {1, 0.99f, true}, {1, 1.0f, false}, {2, 1.9f, true}, {2, 2.1f, false}, {0.5f, 0.6f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " at " << c.distance);
        // The same enemy serves every case, so the index and the total are put back before each
        // one.
        e->currentWaypoint = 0;
        e->totalWaypointPassed = 0;
        e->game_object().set_local_scale(Vec3(c.scale));
        reach(0, Vec3(0, 7, c.distance));
        EXPECT_EQ(e->totalWaypointPassed, c.reached ? 1 : 0);
    }
}

TEST_F(Circuit, BadWaypointIndexesAndListsNeverCrash) {
    e->enemyAIState = State::Idle;
    // 3 is the first index past a list of three. Each bad value has to be replaced by 0 within one
    // frame, before it is used to read the list.
    for (int bad : {3, 7, -1, INT_MIN}) {
        SCOPED_TRACE(bad);
        e->currentWaypoint = bad;
        frames(1);
        EXPECT_EQ(e->currentWaypoint, 0);
    }
    // A destroyed waypoint is skipped while it is the one being approached.
    world.destroy(points[0]);
    // The reference in the list now leads to no object. The enemy keeps the index and counts
    // nothing.
    frames(2);
    EXPECT_EQ(e->currentWaypoint, 0);
    e->waypointsContainer.clear();
    frames(2);
    EXPECT_EQ(e->totalWaypointPassed, 0);
}

// Attack_ID is 1 for 1 s and then 0 for the delay of 2 s, a period of 3 s. In 8.5 s it therefore
// rises three times, near 0, 3 and 6, with the next due at about 9. The clock is real time, so the
// same must hold at scale 0.
TEST_F(Melee, AnAttackRequestComesEveryOnePlusDelaySecondsOfRealTimeAtAnyTimeScale) {
    for (float scale : {1.0f, 0.25f, 0.0f}) {
        SCOPED_TRACE(scale);
        EnemyAI& e = thug("Thug" + std::to_string(static_cast<int>(scale * 100)));
        e.attackDelayTime = 2;
        hero_at_distance(e, 1);
        world.time().set_time_scale(scale);
        std::vector<double> rises;
        double one_since = -1;
        std::vector<double> held;
        int last = 0;
        const double start = world.time().real_time();
        while (world.time().real_time() - start < 8.5) {
            frames(1);
            const double t = world.time().real_time() - start;
            // Rises and falls are found by comparing with the previous frame's number, so each
            // time read is late by up to a frame; the tolerance of 2.5 frames covers that.
            if (e.Attack_ID == 1 && last == 0) {
                rises.push_back(t);
                one_since = t;
            }
            if (e.Attack_ID == 0 && last == 1) held.push_back(t - one_since);
            last = e.Attack_ID;
        }
        ASSERT_EQ(rises.size(), 3u);
        for (std::size_t i = 0; i < rises.size(); ++i)
            EXPECT_NEAR(rises[i], 3.0 * i + rises[0], 2.5 * rt.dt());
        ASSERT_GE(held.size(), 2u);
        for (double h : held) EXPECT_NEAR(h, 1.0, 2.5 * rt.dt());
        // Put back before the next case, which makes a new enemy and sets its own scale.
        world.time().set_time_scale(1);
        world.destroy(&e.game_object());
        frames(1);
    }
}

// One hand hit takes 10 - 10 = 0. Unlike the plain thug, a monster is not replaced in that frame:
// it stays in the world in the Death state and goes about 6 s later, so e can still be read until
// then.
TEST_F(Melee, AMonsterDiesOnceShowsZeroAndIsRemovedSixSecondsLater) {
    EnemyAI& e = thug("Monster");
    e.isMonster = true;
    e.health = 10;
    hero_at_distance(e, 1);
    frames(1);
    // Two limbs are put out, as in the middle of an attack, so that death has something to switch
    // off. These two calls also account for the two attack sounds counted below.
    e.ShowRightHand();
    e.ShowLeftLeg();
    ASSERT_TRUE(e.rightHand->active_self());
    touch(e, "HeroHand");
    frames(1);
    EXPECT_TRUE(e.isDie);
    EXPECT_TRUE(e.once);
    EXPECT_EQ(e.enemyAIState, State::Death);
    EXPECT_TRUE(anim_bool(e, "Death"));
    // Killed mid-attack: the fist and foot stop hurting at once.
    EXPECT_FALSE(e.rightHand->active_self());
    EXPECT_FALSE(e.leftLeg->active_self());
    EXPECT_FLOAT_EQ(e.navRunSpeed, 0);
    EXPECT_FLOAT_EQ(e.navWalkSpeed, 0);
    // Later hits and frames change nothing more.
    e.animator->set_bool("Death", false);
    touch(e, "HeroHand");
    touch(e, "HitByPower");
    run(5.8);
    // Neither the hand hit nor the power hit after death may take anything, and the sound counts
    // of one show that neither was handled.
    EXPECT_EQ(e.health, 0);
    EXPECT_FALSE(anim_bool(e, "Death"));
    EXPECT_FLOAT_EQ(bar(e), 0);
    EXPECT_EQ(audio.plays["death.wav"], 1);
    EXPECT_EQ(audio.plays["hit.wav"], 1);
    EXPECT_EQ(audio.plays["attack.wav"], 2);
    ASSERT_NE(world.find("/Monster"), nullptr);
    // 5.8 + 0.3 = 6.1 s after death, just past the removal time.
    run(0.3);
    EXPECT_EQ(world.find("/Monster"), nullptr);
}

TEST_F(Melee, LimbEventsSwitchTheirVolumeAndPlayTheAttackSoundOnShowOnly) {
    EnemyAI& e = thug("Thug");
    // Pointers to members let one loop run the same checks on all four limbs.
    struct Limb {
        void (EnemyAI::*show)();
        void (EnemyAI::*hide)();
        ObjectRef EnemyAI::*limb;
    };
    const Limb limbs[] = {{&EnemyAI::ShowRightHand, &EnemyAI::HideRightHand, &EnemyAI::rightHand},
                          {&EnemyAI::ShowLeftHand, &EnemyAI::HideLeftHand, &EnemyAI::leftHand},
                          {&EnemyAI::ShowRightLeg, &EnemyAI::HideRightLeg, &EnemyAI::rightLeg},
                          {&EnemyAI::ShowLeftLeg, &EnemyAI::HideLeftLeg, &EnemyAI::leftLeg}};
    int shown = 0;
    for (const Limb& l : limbs) {
        (e.*l.show)();
        EXPECT_TRUE((e.*l.limb)->active_self());
        // The count goes up by exactly one for each show and must be unchanged after the hide.
        EXPECT_EQ(audio.plays["attack.wav"], ++shown);
        (e.*l.hide)();
        EXPECT_FALSE((e.*l.limb)->active_self());
        EXPECT_EQ(audio.plays["attack.wav"], shown);
    }
}

TEST_F(Melee, DetectionSendsTheEnemyToIdleOnceAndItStaysDetected) {
    EnemyAI& e = thug("Thug");
    e.enemyAIState = State::Patrol;
    frames(1);
    e.playerDetected();
    frames(1);
    EXPECT_EQ(e.enemyAIState, State::Idle);
    EXPECT_TRUE(e.detectOnce);
    // Later states are the bands' own; detection does not reset them.
    e.enemyAIState = State::Patrol;
    frames(1);
    EXPECT_EQ(e.enemyAIState, State::Patrol);
    EXPECT_TRUE(e.isPlayerDetect);
}

}  // namespace
}  // namespace enemy_test
