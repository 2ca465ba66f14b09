/*
 * Tests small components that sit on or around the hero: the strafing mode that follows a shot,
 * the guards given by power-up effects, a particle spawner, the root motion switch and the random
 * idle picker. The HeroBody tests need a full armed hero on the ground and use a coarse, exact
 * time step. The others build just the objects they need in the empty scene. Several switch
 * objects on and off without running a frame in between, so those effects have to take hold within
 * the call itself.
 */
#include <algorithm>
#include <vector>

#include "game/player/InfiniteBulletsEffect.hpp"
#include "game/player/InfiniteHealthEffect.hpp"
#include "game/player/InstantiateParticleEffect.hpp"
#include "game/player/RandomAnimation.hpp"
#include "game/player/RootMotionOff.hpp"
#include "game/player/ShootingMode.hpp"
#include "hit_world.hpp"

namespace hit_test {
namespace {

using Locomotion = hero_controller::LocomotionType;

// The step of 0.125 has an exact binary form, so adding it up gives 10.0 and 13.0 without
// rounding. The time limits below can therefore be tested to the very frame.
struct HeroBody : Game {
    HeroBody() : Game(0.125) {}  // frame times fall exactly on whole seconds
    hero_controller* hero = nullptr;
    shooter_manager* shooter = nullptr;
    game::ShootingMode* mode = nullptr;

    // An armed hero standing on the ground: input first, so a shot is seen in the frame it leaves.
    void make_hero() {
        box("Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
        GameObject& o = object("Hero");
        o.add_component<body>()->mass = 70;
        auto* cap = o.add_component<capsule_collider>();
        cap->set_radius(0.3f);
        cap->set_height(1.8f);
        cap->set_center(Vec3(0, 0.9f, 0));
        o.add_component<animator>()->controller = AssetRef{"anim/fighter"};
        hero = o.add_component<hero_controller>();
        GameObject& hand = object("RightHand", Vec3(0.3f, 1.3f, 0.2f), &o);
        GameObject& gun = object("Pistol", Vec3(0.3f, 1.3f, 0.5f), &hand);
        // Shorter than one frame of 0.125 seconds, so the weapon's own interval does not stretch
        // over several frames.
        gun.add_component<shooter_weapon>()->shot_interval = 0.05f;
        shooter = o.add_component<shooter_manager>();
        // Only the hand is given to the shooter. The pistol hangs below it as a child.
        shooter->right_hand = ObjectRef(&hand);
        o.add_component<shooter_melee_input>();
        mode = o.add_component<game::ShootingMode>();
    }
    // Holds the button for a single frame and lets go after it, so the time since the shot can be
    // counted from one known frame.
    void shoot_once() {
        world.input().set_button("shoot", true);
        frames(1);
        world.input().set_button("shoot", false);
    }
};

// The first loop stops at 9.875, so the frame run by shoot_once() ends at 10.0 and that becomes
// lastShot. At 13.0 exactly three seconds have passed and the mode must still hold. It ends in the
// next frame, at 13.125.
TEST_F(HeroBody, StrafeOnlyFromTheShotUntilTheFirstFrameAfterFireRateSeconds) {
    make_hero();
    while (world.time().time() < 9.875 - 1e-9) frames(1);
    ASSERT_TRUE(hero->is_grounded);
    EXPECT_EQ(hero->locomotion_type, Locomotion::free_with_strafe);
    shoot_once();
    ASSERT_DOUBLE_EQ(world.time().time(), 10.0);
    // A static member, shared by every shooter_manager and not tied to this hero.
    EXPECT_TRUE(shooter_manager::shot_fired);
    EXPECT_FLOAT_EQ(mode->lastShot, 10.0f);
    EXPECT_EQ(hero->locomotion_type, Locomotion::strafe_only);
    // Set by hand to tell the two endings apart: running out of time leaves the flag alone, while
    // putting the weapon away clears it.
    hero->is_strafing = true;
    while (world.time().time() < 13.0 - 1e-9) {
        frames(1);
        ASSERT_EQ(hero->locomotion_type, Locomotion::strafe_only) << world.time().time();
    }
    ASSERT_DOUBLE_EQ(world.time().time(), 13.0);
    frames(1);
    EXPECT_EQ(hero->locomotion_type, Locomotion::free_with_strafe);
    EXPECT_TRUE(hero->is_strafing);  // left as it was
}

// Five frames after the shot are only 0.625 seconds, far less than the three-second limit, so the
// change can only come from the missing weapon.
TEST_F(HeroBody, PuttingTheWeaponAwayEndsStrafeOnlyAtOnceAndStopsStrafing) {
    make_hero();
    frames(3);
    shoot_once();
    frames(5);
    ASSERT_EQ(hero->locomotion_type, Locomotion::strafe_only);
    hero->is_strafing = true;
    shooter->unequip();
    frames(1);
    EXPECT_EQ(hero->locomotion_type, Locomotion::free_with_strafe);
    EXPECT_FALSE(hero->is_strafing);
}

// The bullets effect guards the ammo on shooter_manager and the health effect guards the
// character. Each guard follows whether its effect's object is active in the hierarchy, so
// switching off the parent ends it as well.
TEST_F(Game, PowerUpEffectsHoldTheHeroOnlyWhileTheirObjectsAreOn) {
    GameObject& effects = object("Effects");
    GameObject& bullets = object("InfiniteBullets", Vec3(0), &effects);
    GameObject& health = object("InfiniteHealth", Vec3(0), &effects);
    bullets.add_component<game::InfiniteBulletsEffect>();
    health.add_component<game::InfiniteHealthEffect>();
    // Switched on before the hero comes into play: they take hold when he does.
    frames(1);
    GameObject& hero = object("Hero");
    hero.set_tag("Player");
    auto* c = hero.add_component<character>();
    auto* s = hero.add_component<shooter_manager>();
    // Nothing has run since the hero was made, so the guard is not there yet. It takes the next
    // frame.
    EXPECT_FALSE(c->health_guarded());
    frames(1);
    EXPECT_TRUE(c->health_guarded());
    EXPECT_TRUE(s->ammo_guarded());

    // No frame runs from here to the end: guards are dropped and taken back inside set_active()
    // itself.
    bullets.set_active(false);
    EXPECT_FALSE(s->ammo_guarded());
    EXPECT_TRUE(c->health_guarded());
    effects.set_active(false);
    EXPECT_FALSE(c->health_guarded());
    // Shows that the guard is really gone and not just its flag: a default record takes 15 of the
    // 100 health.
    c->take_damage(Damage{}, true);
    EXPECT_FLOAT_EQ(c->current_health, 85.0f);
    effects.set_active(true);
    EXPECT_TRUE(c->health_guarded());
    EXPECT_FALSE(s->ammo_guarded());  // its own object is still off
}

TEST_F(Game, ParticleSpawnerSpawnsNothingAtItsFirstSwitchOnThenOneCopyEachTime) {
    GameObject& spawner = object("Spawner", Vec3(2, 0.5f, -1));
    spawner.set_rotation(quat_from_euler_degrees(Vec3(0, 90, 0)));
    // Switched off before the component is added, so that adding it does not use up the first
    // switch-on.
    spawner.set_active(false);
    auto* fx = spawner.add_component<game::InstantiateParticleEffect>();
    fx->particle = TemplateRef{"Dust"};
    // Counts root objects only, so a copy parented to the spawner would be missed and the test
    // would fail.
    auto dust = [&] {
        std::vector<GameObject*> found;
        for (GameObject* r : world.roots())
            if (r->name() == "Dust" && !r->destroyed()) found.push_back(r);
        return found;
    };
    spawner.set_active(true);  // the first landing
    spawner.set_active(false);
    EXPECT_TRUE(dust().empty());
    EXPECT_TRUE(fx->once);
    // No frame runs in the loop and the copies add up, so after the third landing three must
    // exist.
    for (int landing = 1; landing <= 3; ++landing) {
        spawner.set_active(true);
        spawner.set_active(false);
        EXPECT_EQ(dust().size(), static_cast<size_t>(landing));
    }
    GameObject* puff = dust().front();
    EXPECT_EQ(puff->parent(), nullptr);
    EXPECT_NEAR(glm::length(puff->position() - Vec3(2, 0.5f, -1)), 0.0f, 1e-5f);
    // A quaternion and its negative describe the same rotation, hence the absolute value of the
    // dot product.
    EXPECT_NEAR(std::abs(glm::dot(puff->rotation(), spawner.rotation())), 1.0f, 1e-5f);
}

// The flag is turned on first, so that both the switch-off in Punch and the return to true
// afterwards are visible. The state names are asserted before the flag, because a transition that
// never happened would make the flag's value meaningless.
TEST_F(Game, RootMotionIsOffWhileTheBehavioursStatePlays) {
    GameObject& o = object("Thug");
    o.add_component<game::RootMotionOff>();
    auto* a = o.add_component<animator>();
    a->controller = AssetRef{"anim/idle"};
    a->root_motion = true;
    frames(2);
    a->set_trigger("Go");
    frames(2);
    ASSERT_EQ(a->current_state_name(), "Punch");
    EXPECT_FALSE(a->root_motion);
    a->set_trigger("Back");
    frames(2);
    ASSERT_EQ(a->current_state_name(), "Still");
    EXPECT_TRUE(a->root_motion);
}

TEST_F(Game, RandomAnimationPicksAStateEverySecondFromZeroToFive) {
    GameObject& o = object("Idler");
    auto* a = o.add_component<animator>();
    a->controller = AssetRef{"anim/idle"};
    // A value outside 0 to 5, so it shows that nothing has been picked yet.
    a->set_int("state", -1);
    auto* r = o.add_component<game::RandomAnimation>();
    r->animator = a;
    run(0.9);
    EXPECT_EQ(a->get_int("state"), -1);  // the first pick comes after a second
    std::vector<int> picks;
    // After the first 0.9 seconds the samples fall at about 1.9, 2.9 and so on, between two picks
    // and not on one. With six equally likely states, the chance that 60 picks miss a given one is
    // about 1 in 56,000, so asking for both 0 and 5 is reasonable.
    for (int i = 0; i < 60; ++i) {
        run(1.0);
        picks.push_back(a->get_int("state"));
    }
    EXPECT_EQ(*std::min_element(picks.begin(), picks.end()), 0);
    EXPECT_EQ(*std::max_element(picks.begin(), picks.end()), 5);
    EXPECT_FALSE(a->get_bool("cliphand"));
    r->ClapHand();
    EXPECT_TRUE(a->get_bool("cliphand"));
}

}  // namespace
}  // namespace hit_test
