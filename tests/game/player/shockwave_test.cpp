/*
 * Fires the rage and stomp shockwaves at enemies and loose bodies and checks their two effects:
 * damage within a frame of the effect object being switched on, and a push that follows a short
 * delay later. Rage takes 100 and stomp 50 for each collider on the enemy's own object. Dummies
 * and gunmen that are hit go limp, and those that survive stand up about three seconds later
 * through the RagdollHelper. The fixture keeps both effects inactive until a test fires them. The
 * last test covers a separate volume that pulses on and off by itself.
 */
#include <string>

#include "combat_world.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/ui/waypoint_marker.hpp"
#include "game/player/RagdollHelper.hpp"
#include "game/player/RageExplosion.hpp"
#include "game/player/RagePowerHit.hpp"
#include "game/player/StompExplosion.hpp"

namespace combat_test {
namespace {

using game::RagdollHelper;

struct Shockwaves : Game {
    GameObject* rage = nullptr;
    GameObject* stomp = nullptr;
    // Numbers the spawned objects, so that names stay distinct and a lookup by path finds the
    // right one.
    int spawned = 0;

    void SetUp() override {
        Game::SetUp();
        rage = &object("Rage", Vec3(0, 0.05f, 0));
        // Switched off before the component is added, so that adding it does not already count as
        // switching the effect on.
        rage->set_active(false);
        rage->add_component<game::RageExplosion>();
        stomp = &object("Stomp", Vec3(0, 0.05f, 0));
        stomp->set_active(false);
        stomp->add_component<game::StompExplosion>();
        frames(1);
    }
    // One shockwave: the effect switched on (and off again a frame later, as effects hide themselves).
    void fire(GameObject* effect) {
        effect->set_active(true);
        frames(1);
        // The push and the get-ups are still to come at this point, so they must not need the
        // effect to stay active.
        effect->set_active(false);
    }
    GameObject& enemy(const char* kind, Vec3 at) {
        GameObject& e = spawn(kind, at);
        e.set_name(std::string(kind) + std::to_string(++spawned));
        return e;
    }
};

struct KitCase {
    const char* name;
    bool rage;
    float health;
    int extra_colliders;  // besides the capsule on the enemy's own object
    float health_after;
    bool gets_up;
};

TEST_F(Shockwaves, AKitEnemyLosesHealthPerColliderAndOnlySurvivorsGetUp) {
    // Each collider costs a full hit: rage on 250 with two leaves 250 - 200 = 50, stomp leaves 250
    // - 100 = 150. Rage on 150 with two would go to -50 and stops at 0. The pairs 100 and 101, 50
    // and 51 mark the edge between dying and surviving.
    const KitCase cases[] = {
        {"rage on 100", true, 100, 0, 0, false},
        {"rage on 101", true, 101, 0, 1, true},
        {"stomp on 50", false, 50, 0, 0, false},
        {"stomp on 51", false, 51, 0, 1, true},
        {"rage with two colliders", true, 250, 1, 50, true},
        {"stomp with two colliders", false, 250, 1, 150, true},
        {"rage with two colliders on 150", true, 150, 1, 0, false},
    };
    for (const KitCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& e = enemy("Dummy", Vec3(3, 0, 0));
        frames(2);
        auto* ai = e.get_component<ai_controller>();
        // Raised first, so that no case's health lies above the maximum.
        ai->max_health = 1000;
        ai->current_health = c.health;
        for (int i = 0; i < c.extra_colliders; ++i) e.add_component<box_collider>()->set_size(Vec3(0.5f));
        frames(1);
        fire(c.rage ? rage : stomp);
        EXPECT_FLOAT_EQ(ai->current_health, c.health_after);
        // Limp: animation, AI and agent off, marker hidden.
        EXPECT_FALSE(e.get_component<animator>()->enabled());
        EXPECT_FALSE(ai->enabled());
        EXPECT_FALSE(e.get_component<nav_agent>()->enabled());
        EXPECT_FALSE(e.get_component<waypoint_marker>()->shown);
        // A killed enemy dies the kit's own death (its death event is what the level waits for).
        EXPECT_EQ(ai->dead(), !c.gets_up);
        // The get-up is due 3 s after the hit; the checks at 2.9 s and 3.1 s lie on either side of
        // it.
        run(2.9);
        EXPECT_FALSE(ai->enabled());
        run(0.2);
        EXPECT_EQ(ai->enabled(), c.gets_up);
        EXPECT_EQ(e.get_component<animator>()->enabled(), c.gets_up);
        EXPECT_EQ(e.get_component<nav_agent>()->enabled(), c.gets_up);
        EXPECT_EQ(e.get_component<waypoint_marker>()->shown, c.gets_up);
        // Removed before the next case, which puts its enemy on the same spot and would otherwise
        // hit both.
        world.destroy(&e);
        frames(1);
    }
}

struct GunmanCase {
    const char* name;
    bool rage;
    int health;
    int health_after;
    bool gets_up;
};

TEST_F(Shockwaves, AGunmanTakesTheDamageThroughItsEntryAndOnlySurvivorsGetUp) {
    const GunmanCase cases[] = {
        {"stomp on 50", false, 50, 0, false},
        {"stomp on 51", false, 51, 1, true},
        {"rage on 100", true, 100, 0, false},
        {"rage on 180", true, 180, 80, true},
    };
    for (const GunmanCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& e = enemy("Gunman", Vec3(0, 0, -4));
        frames(2);
        auto* gunman = e.get_component<game::ShootingAI>();
        // A gunman's health is a whole number in his own component and not the kit's, so the
        // shockwave has to reach it by another way than a dummy's.
        gunman->Health = c.health;
        fire(c.rage ? rage : stomp);
        EXPECT_EQ(gunman->Health, c.health_after);
        EXPECT_FALSE(e.get_component<animator>()->enabled());
        run(3.1);
        auto* helper = e.get_component<RagdollHelper>();
        // Never asked to get up: no get-up ever started.
        EXPECT_EQ(helper->ragdollingEndTime > 0, c.gets_up);
        EXPECT_EQ(e.get_component<animator>()->enabled(), c.gets_up);
        world.destroy(&e);
        frames(1);
    }
}

struct PursuerCase {
    const char* name;
    bool rage;
    float health;
    float health_after;
};

// A pursuer holds the kit's health that the level gives him: a shockwave takes from it as from any
// enemy's, and one brought to 0 dies the kit's death, which is what removes him from the level.
TEST_F(Shockwaves, APursuerLosesTheKitHealthTheLevelGaveHimAndDiesAtZero) {
    // Stomp on 40 would leave -10; the health stops at 0, and that already counts as dead.
    const PursuerCase cases[] = {
        {"stomp on 40", false, 40, 0},
        {"stomp on 120", false, 120, 70},
        {"rage on 100", true, 100, 0},
        {"rage on 150", true, 150, 50},
    };
    for (const PursuerCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& e = enemy("Pursuer", Vec3(0, 0, 5));
        frames(2);
        auto* health = e.get_component<character>();
        health->current_health = c.health;
        fire(c.rage ? rage : stomp);
        EXPECT_FLOAT_EQ(health->current_health, c.health_after);
        EXPECT_EQ(health->dead(), c.health_after <= 0);
        world.destroy(&e);
        frames(1);
    }
}

TEST_F(Shockwaves, OutOfReachNothingHappens) {
    // The capsule's near side is a little closer than 10.6, and it has to be out of reach as well.
    GameObject& e = enemy("Dummy", Vec3(10.6f, 0, 0));
    frames(2);
    fire(rage);
    EXPECT_FLOAT_EQ(e.get_component<ai_controller>()->current_health, 100);
    EXPECT_TRUE(e.get_component<animator>()->enabled());
}

TEST_F(Shockwaves, BonesTakeNoDamageButTheLimpBodyAndLooseThingsAreBlownAway) {
    GameObject& thug = enemy("Thug", Vec3(4, 0, 0));
    GameObject& crate = object("Crate", Vec3(-3, 0.5f, 0));
    crate.add_component<box_collider>()->set_size(Vec3(1));
    crate.add_component<body>()->mass = 20;
    frames(3);
    auto* ai = thug.get_component<ai_controller>();
    ai->max_health = 1000;
    ai->current_health = 1000;
    fire(rage);
    // Only the capsule on the thug's own object counts; its bones' colliders carry no enemy.
    EXPECT_FLOAT_EQ(ai->current_health, 900);
    GameObject* hips = world.find(thug.path() + "/Hips");
    // Right after the hit the hips hardly move: the damage is done, but the push is still waiting
    // for its delay.
    EXPECT_NEAR(glm::length(hips->get_component<body>()->velocity()), 0, 0.5f);
    run(0.25);
    EXPECT_TRUE(thug.get_component<ragdoll>()->is_limp());
    // The thug stands at +x and the crate at -x of the centre, so opposite signs mean that both
    // are driven outwards.
    EXPECT_GT(hips->get_component<body>()->velocity().x, 1.0f);
    EXPECT_LT(crate.get_component<body>()->velocity().x, -1.0f);
}

TEST_F(Shockwaves, TwoSwitchOnsWithinTheDelayRunTwoDamagePassesAndTwoPushes) {
    GameObject& e = enemy("Dummy", Vec3(0, 0, 5));
    // A ball with no enemy on it and no gravity, so its speed shows the pushes alone.
    auto make_ball = [&](Vec3 at) -> body& {
        GameObject& ball = object("Ball" + std::to_string(++spawned), at);
        ball.add_component<sphere_collider>()->radius = 0.3f;
        auto* b = ball.add_component<body>();
        b->mass = 50;
        b->use_gravity = false;
        return *b;
    };
    body& once = make_ball(Vec3(0, 2, -5));
    frames(2);
    auto* ai = e.get_component<ai_controller>();
    ai->max_health = 1000;
    ai->current_health = 500;
    fire(rage);
    run(0.4);
    const float single = glm::length(once.velocity());
    ASSERT_GT(single, 0.5f);
    // The first ball has given the speed of one push and must go before another takes its place.
    world.destroy(&once.game_object());
    body& twice = make_ball(Vec3(0, 2, -5));
    frames(2);
    fire(rage);
    // Shorter than the delay, so the second shockwave starts while the push of the first is still
    // pending.
    run(0.1);
    fire(rage);
    run(0.4);
    // Three shockwaves in all have hit the dummy, the measuring one included: 500 - 3 * 100 = 200.
    EXPECT_FLOAT_EQ(ai->current_health, 200);
    // A second switch-on that replaced the pending push would leave the speed at single. The
    // margin allows for the ball having drifted a little between the two pushes.
    EXPECT_NEAR(glm::length(twice.velocity()), 2 * single, 0.05f * single);
}

TEST_F(Shockwaves, ThePowerVolumePulsesHalfASecondOnAndOffFromASecondAfterStart) {
    GameObject& holder = object("Pulse");
    GameObject& volume = object("Volume", Vec3(0), &holder);
    volume.set_active(false);
    auto* pulse = holder.add_component<game::RagePowerHit>();
    pulse->power = ObjectRef(&volume);
    frames(1);
    const double t0 = now();
    struct Sample {
        double at;
        bool on;
    };
    // The volume goes on at 1.0 s, off at 1.5 s and on again at 2.0 s. The samples keep at least
    // 0.05 s away from these moments, so the length of a frame does not decide the result.
    for (Sample s : {Sample{0.9, false}, Sample{1.1, true}, Sample{1.45, true}, Sample{1.6, false},
                     Sample{1.95, false}, Sample{2.1, true}}) {
        while (now() < t0 + s.at) frames(1);
        EXPECT_EQ(volume.active_self(), s.on) << s.at;
        EXPECT_EQ(pulse->isShow, s.on) << s.at;
    }
}

}  // namespace
}  // namespace combat_test
