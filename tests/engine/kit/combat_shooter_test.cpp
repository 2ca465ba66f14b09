/*
 * Tests the firing rules of the shooter manager: what a shot hits, how the timer spaces shots, and
 * how clip, reserve, reload and ammunition guard decide whether one is fired. Most tests call
 * shoot directly with a fixed muzzle and direction, so neither input nor aiming plays a part. A
 * shot resolves within the call, while the timer and the reload only move on when the world is
 * stepped. That is why tests run 0.3 seconds between shots that the weapon's interval of 0.25
 * would otherwise refuse.
 */
#include "combat_world.hpp"

namespace combat_test {
namespace {

using Shooting = Arena;

// At 1.4 up, a level shot along z passes through the upright part of a standing 1.8 capsule.
const Vec3 muzzle(0, 1.4f, 0.5f);
const Vec3 ahead(0, 0, 1);

TEST_F(Shooting, ShotRayCastDamagesTheFirstCharacterItMeetsAndRaisesTheShotFiredFlag) {
    shooter_manager& s = gunner(Vec3(0));
    character& near = standing("Near", Vec3(0, 0, 5));
    character& far = standing("Far", Vec3(0, 0, 9));
    frames(2);
    EXPECT_FALSE(shooter_manager::shot_fired);

    ASSERT_TRUE(s.shoot(muzzle, ahead));
    EXPECT_TRUE(shooter_manager::shot_fired);
    EXPECT_FLOAT_EQ(near.current_health, 75.0f);
    EXPECT_FLOAT_EQ(far.current_health, 100.0f);  // the first one stops the shot
    EXPECT_EQ(s.last_hit.get(), &near.game_object());
    EXPECT_EQ(s.right_weapon()->ammo, 11);

    // Nothing in the firing line: ammunition goes, nothing is hurt.
    run(0.3);
    ASSERT_TRUE(s.shoot(muzzle, Vec3(1, 0, 0)));
    // A miss clears the last hit instead of leaving the earlier target in it.
    EXPECT_EQ(s.last_hit.get(), nullptr);
    EXPECT_FLOAT_EQ(near.current_health, 75.0f);
    EXPECT_EQ(s.right_weapon()->ammo, 10);
}

TEST_F(Shooting, TheShootersOwnCollidersAreShotThrough) {
    shooter_manager& s = gunner(Vec3(0));
    GameObject& shield = box("Shield", Vec3(0, 1.4f, 1.5f), Vec3(1, 1, 0.2f));
    // Being a child of the shooter is what makes the shield its own; it stands squarely between
    // muzzle and target.
    shield.set_parent(&s.game_object());
    character& target = standing("Target", Vec3(0, 0, 5));
    frames(2);
    ASSERT_TRUE(s.shoot(muzzle, ahead));
    EXPECT_FLOAT_EQ(target.current_health, 75.0f);
}

TEST_F(Shooting, ShotTimerSpacesShotsAndMarksTheShooterShooting) {
    shooter_manager& s = gunner(Vec3(0));
    frames(1);
    EXPECT_FALSE(s.is_shooting());
    ASSERT_TRUE(s.shoot(muzzle, ahead));
    EXPECT_TRUE(s.is_shooting());
    EXPECT_FALSE(s.shoot(muzzle, ahead));
    run(0.2);
    EXPECT_TRUE(s.is_shooting());
    EXPECT_FALSE(s.shoot(muzzle, ahead));
    // 0.3 seconds after the first shot the interval is over. The refused tries in between must
    // neither restart the timer nor use a round: two shots leave 10 of 12.
    run(0.1);
    EXPECT_FALSE(s.is_shooting());
    EXPECT_TRUE(s.shoot(muzzle, ahead));
    EXPECT_EQ(s.right_weapon()->ammo, 10);
}

TEST_F(Shooting, EmptyClipFiresNothingAndReloadsFromTheReserve) {
    shooter_manager& s = gunner(Vec3(0), /*ammo=*/0, /*reserve=*/5);
    frames(1);
    // The call is refused but starts the reload, which takes 1 second: not finished after 0.9,
    // finished after 1.1.
    EXPECT_FALSE(s.shoot(muzzle, ahead));
    EXPECT_FALSE(shooter_manager::shot_fired);  // only a shot that passes the ammunition check sets it
    EXPECT_TRUE(s.is_reloading());
    run(0.9);
    EXPECT_EQ(s.right_weapon()->ammo, 0);
    EXPECT_FALSE(s.shoot(muzzle, ahead));  // not while reloading
    run(0.2);
    EXPECT_FALSE(s.is_reloading());
    // The clip could hold 12, but the reserve has only 5 to give.
    EXPECT_EQ(s.right_weapon()->ammo, 5);
    EXPECT_EQ(s.right_weapon()->reserve_ammo, 0);

    // A full clip or an empty reserve has nothing to reload.
    EXPECT_FALSE(s.reload());
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(s.shoot(muzzle, ahead)) << i;
        run(0.3);
    }
    EXPECT_FALSE(s.is_reloading());
    EXPECT_FALSE(s.shoot(muzzle, ahead));
}

TEST_F(Shooting, AmmunitionGuardKeepsTheClipAndFiresFromAnEmptyOne) {
    shooter_manager& s = gunner(Vec3(0), /*ammo=*/2, /*reserve=*/0);
    frames(1);
    s.add_ammo_guard();
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(s.shoot(muzzle, ahead)) << i;
        run(0.3);
    }
    EXPECT_EQ(s.right_weapon()->ammo, 2);
    s.remove_ammo_guard();
    ASSERT_TRUE(s.shoot(muzzle, ahead));
    EXPECT_EQ(s.right_weapon()->ammo, 1);
    s.right_weapon()->ammo = 0;
    // Lets the shot timer run out, so the refusal below can only come from the empty clip.
    run(0.3);
    EXPECT_FALSE(s.shoot(muzzle, ahead));
    s.add_ammo_guard();
    EXPECT_TRUE(s.shoot(muzzle, ahead));
}

TEST_F(Shooting, OnlyASwitchedOnWeaponInTheRightHandIsHeld) {
    shooter_manager& s = gunner(Vec3(0));
    GameObject& hand = *s.right_hand.get();
    GameObject& rifle = object("Rifle", Vec3(0.3f, 1.4f, 0.3f), &hand);
    rifle.add_component<shooter_weapon>();
    frames(1);
    // Both weapons are switched on here, and the one placed in the hand first is held.
    EXPECT_EQ(&s.right_weapon()->game_object(), hand.find_child("Pistol"));

    // Counts from zero, so 1 is the rifle; equipping it also switches the pistol off.
    s.equip(1);
    EXPECT_EQ(&s.right_weapon()->game_object(), &rifle);
    EXPECT_FALSE(hand.find_child("Pistol")->active_self());

    s.unequip();
    EXPECT_FALSE(s.has_right_weapon());
    EXPECT_FALSE(s.shoot(muzzle, ahead));
    EXPECT_FALSE(shooter_manager::shot_fired);
}

TEST_F(Shooting, ShotPushesTheBodyItHits) {
    ground();
    shooter_manager& s = gunner(Vec3(0));
    GameObject& crate = box("Crate", Vec3(0, 1.4f, 4), Vec3(0.5f, 0.5f, 0.5f));
    crate.add_component<body>()->mass = 1;
    frames(2);
    ASSERT_TRUE(s.shoot(muzzle, ahead));
    // Read without a step in between, so the push must be applied within shoot itself.
    EXPECT_GT(crate.get_component<body>()->velocity().z, 10.0f);
}

}  // namespace
}  // namespace combat_test
