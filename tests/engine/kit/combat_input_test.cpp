/*
 * Drives a hero with simulated buttons and sticks and checks the shots, attacks, stomps, aiming,
 * movement and camera states that follow. The HeroInput fixture adds a ground to the Arena, and
 * make_hero assembles the hero with its weapon, melee, shooter and input components. A test then
 * changes the button state and steps the world, since input is handled during frames, and reads
 * the outcome from ammunition, animator parameters and public fields. Buttons belong to the world,
 * so one left down stays down until it is released.
 */
#include "combat_world.hpp"

namespace combat_test {
namespace {

// The game's power controller as the input sees it.
class rage_probe : public Component, public hero_powers {
  public:
    bool rage = false;
    bool rage_mode_on() const override { return rage; }
};

// The pointers refer to the hero built last. Once a test destroys that hero they dangle until
// make_hero fills them again.
struct HeroInput : Arena {
    hero_controller* hero = nullptr;
    shooter_melee_input* input = nullptr;
    shooter_manager* shooter = nullptr;
    melee_manager* melee = nullptr;
    animator* anim = nullptr;

    void SetUp() override {
        // The base set-up must come first: it registers the component types and installs the
        // modules that the ground needs.
        Arena::SetUp();
        register_component<rage_probe>("rage_probe");
        ground();
    }

    // The hero with his feet at `feet`, armed or not.
    void make_hero(Vec3 feet, bool armed = true) {
        GameObject& o = object("Hero", feet);
        o.set_tag("Player");
        o.add_component<body>()->mass = 70;
        auto* cap = o.add_component<capsule_collider>();
        cap->set_radius(0.3f);
        cap->set_height(1.8f);
        // Half of the 1.8 height, which puts the bottom of the capsule at the hero's feet.
        cap->set_center(Vec3(0, 0.9f, 0));
        anim = &give_animator(o);
        hero = o.add_component<hero_controller>();
        // object() sets a world position even when a parent is given, so the feet are added in for
        // the hand and the gun alike.
        GameObject& hand = object("RightHand", feet + Vec3(0.3f, 1.3f, 0.2f), &o);
        if (armed) {
            GameObject& gun = object("Pistol", feet + Vec3(0.3f, 1.3f, 0.5f), &hand);
            gun.add_component<shooter_weapon>()->ammo = 12;
        }
        shooter = o.add_component<shooter_manager>();
        shooter->right_hand = ObjectRef(&hand);
        melee = o.add_component<melee_manager>();
        melee->attack_id = 3;
        // Added after the components it drives, with no frame in between, so they are all on the
        // hero when it starts.
        input = o.add_component<shooter_melee_input>();
        // Gives the new components time to start and the hero time to find the ground; tests read
        // is_grounded straight after this.
        frames(3);
    }
    // One press: down for a frame, then up.
    void press(const std::string& button) {
        // Down and up each get a frame of their own, so the press is seen and the next press
        // begins from a released button.
        world.input().set_button(button, true);
        frames(1);
        world.input().set_button(button, false);
        frames(1);
    }
    // Gives -1 for an empty hand, so the unarmed rows can compare before and after like the
    // others.
    int ammo() const { return shooter->right_weapon() ? shooter->right_weapon()->ammo : -1; }
};

struct ShotCase {
    const char* what;
    bool in_air;
    bool gliding;
    bool armed;
    bool stomp_before;
    bool fires;
    bool stomp_after;
};

TEST_F(HeroInput, ShotButtonFiresOnTheGroundOnlyAndAsksForAStompInTheAir) {
    // In the air an armed press asks for a stomp. While gliding it clears a stomp already set, but
    // without a weapon the same press leaves the stomp as it was.
    const ShotCase cases[] = {
        {"on the ground", false, false, true, false, true, false},
        {"in the air", true, false, true, false, false, true},
        {"gliding", true, true, true, true, false, false},
        {"in the air unarmed", true, false, false, false, false, false},
        {"gliding unarmed", true, true, false, true, false, true},
    };
    for (const ShotCase& c : cases) {
        SCOPED_TRACE(c.what);
        // From 30 up the hero cannot land in the few frames a row takes.
        make_hero(Vec3(0, c.in_air ? 30.0f : 0.0f, 0), c.armed);
        ASSERT_EQ(hero->is_grounded, !c.in_air);
        anim->set_bool("gliding", c.gliding);
        anim->set_bool("Stomp", c.stomp_before);
        // The flag is static and would otherwise still be set from the row before.
        shooter_manager::shot_fired = false;
        const int before = ammo();
        press("shoot");
        EXPECT_EQ(shooter_manager::shot_fired, c.fires);
        EXPECT_EQ(ammo(), c.fires ? before - 1 : before);
        EXPECT_EQ(anim->get_bool("Stomp"), c.stomp_after);
        world.destroy_immediate(&hero->game_object());
    }
}

TEST_F(HeroInput, ShotWaitsForTheTimerAndForAReloadToEnd) {
    make_hero(Vec3(0));
    shooter->right_weapon()->shot_interval = 1.0f;
    world.input().set_button("shoot", true);
    // The first shot goes off at once, 12 to 11, and the interval of 1 second holds back the next.
    // The 0.6 seconds that follow bring the total to 1.1, enough for exactly one more.
    run(0.5);
    EXPECT_EQ(ammo(), 11);  // held, automatic: the timer spaces the shots
    run(0.6);
    EXPECT_EQ(ammo(), 10);
    world.input().set_button("shoot", false);
    frames(1);
    shooter->right_weapon()->reserve_ammo = 10;
    press("reload");
    EXPECT_TRUE(shooter->is_reloading());
    run(0.5);
    press("shoot");
    EXPECT_EQ(ammo(), 10);
}

TEST_F(HeroInput, GunPressedIntoAWallDoesNotFire) {
    make_hero(Vec3(0));
    // The wall fills z from 0.4 to 0.5, clear of the hero's capsule, which ends at 0.3.
    GameObject& wall = box("Wall", Vec3(0, 1.5f, 0.45f), Vec3(4, 3, 0.1f));  // between chest and muzzle
    frames(2);
    EXPECT_FALSE(input->aim_clear());
    press("shoot");
    EXPECT_EQ(ammo(), 12);
    // Still in the line of fire but well beyond the muzzle, so it no longer blocks the aim.
    wall.set_position(Vec3(0, 1.5f, 3));
    frames(2);
    EXPECT_TRUE(input->aim_clear());
    press("shoot");
    EXPECT_EQ(ammo(), 11);
}

TEST_F(HeroInput, StrongAttackOnTheGroundPicksAnAttackTypeFromOneToFifteen) {
    make_hero(Vec3(0));
    std::vector<int> seen;
    for (int i = 0; i < 60; ++i) {
        // Every round starts afresh: stamina is refilled so that 60 attacks cannot drain it, the
        // last attack is ended, and the trigger is cleared so that an old one cannot pass for a
        // new attack.
        hero->current_stamina = 200;
        melee->attack_end();
        anim->reset_trigger("StrongAttack");
        press("stomp");
        ASSERT_TRUE(anim->get_bool("StrongAttack")) << i;
        const int type = anim->get_int("AttackType");
        ASSERT_GE(type, 1);
        ASSERT_LE(type, 15);
        seen.push_back(type);
    }
    EXPECT_EQ(anim->get_int("AttackID"), 3);
    std::sort(seen.begin(), seen.end());
    // unique only drops neighbouring duplicates, hence the sort; the distance to its result is the
    // number of different values. Sixty even draws from fifteen would show nearly all of them, so
    // ten leaves room for chance.
    EXPECT_GE(std::unique(seen.begin(), seen.end()) - seen.begin(), 10);  // not one value over and over
    EXPECT_TRUE(melee->is_attacking());
    EXPECT_FALSE(anim->get_bool("Stomp"));
}

struct StrongCase {
    const char* what;
    bool in_air;
    bool gliding;
    float stamina;
    bool attacks;
    bool stomps;
};

TEST_F(HeroInput, StrongAttackButtonInTheAirStompsUnlessGlidingOrTired) {
    const StrongCase cases[] = {
        {"in the air", true, false, 200, false, true},
        {"gliding", true, true, 200, false, false},
        {"in the air, tired", true, false, 0, false, false},
        {"on the ground, tired", false, false, 0, false, false},
    };
    for (const StrongCase& c : cases) {
        SCOPED_TRACE(c.what);
        make_hero(Vec3(0, c.in_air ? 30.0f : 0.0f, 0));
        anim->set_bool("gliding", c.gliding);
        hero->current_stamina = c.stamina;
        // Without this the tired hero could win back stamina during the frames of the press.
        hero->stamina_recovery = 0;
        press("stomp");
        EXPECT_EQ(anim->get_bool("StrongAttack"), c.attacks);
        // No row here may attack, so the type keeps its starting value of 0.
        EXPECT_EQ(anim->get_int("AttackType"), 0);
        EXPECT_EQ(anim->get_bool("Stomp"), c.stomps);
        EXPECT_FALSE(melee->is_attacking());
        world.destroy_immediate(&hero->game_object());
    }
}

TEST_F(HeroInput, WeakAttackButtonBeginsAnAttack) {
    make_hero(Vec3(0));
    press("punch");
    EXPECT_TRUE(anim->get_bool("WeakAttack"));
    EXPECT_EQ(anim->get_int("AttackID"), 3);
    EXPECT_TRUE(melee->is_attacking());
    EXPECT_FLOAT_EQ(hero->current_stamina, 200.0f - melee->weak_stamina_cost);
}

TEST_F(HeroInput, LockedInputIgnoresEveryButtonAndLetsGoOfTheAim) {
    make_hero(Vec3(0));
    // The button stays down for the whole test, so it is the lock that ends the aim.
    world.input().set_button("aim", true);
    frames(2);
    EXPECT_TRUE(shooter->is_aiming);
    input->lock_input = true;
    press("shoot");
    press("punch");
    press("stomp");
    // Held through the lock as well: the hero gets no movement while locked, and one frame after
    // unlocking the same stick position comes through.
    world.input().set_stick("move", Vec2(0, 1));
    frames(2);
    EXPECT_EQ(ammo(), 12);
    EXPECT_FALSE(melee->is_attacking());
    EXPECT_FALSE(anim->get_bool("StrongAttack"));
    EXPECT_FALSE(shooter->is_aiming);
    EXPECT_EQ(hero->input, Vec2(0));

    input->lock_input = false;
    frames(1);
    EXPECT_EQ(hero->input, Vec2(0, 1));
}

TEST_F(HeroInput, CameraFramesRageModeWhileThePowersSaySoAndAimingWhileAiming) {
    GameObject& cam = object("Camera", Vec3(0, 2, -4));
    auto* camera = cam.add_component<third_person_camera>();
    for (const char* name : {"Default", "RageMode", "Aiming"}) {
        camera_state_values v;
        v.name = name;
        camera->states.push_back(v);
    }
    make_hero(Vec3(0));
    auto* powers = hero->game_object().add_component<rage_probe>();
    // The powers are taken at the start, before the kit's own: a fresh input finds them.
    world.destroy_immediate(input);
    // The fixture's pointer has to be replaced too, because the lock and the custom state below
    // are set through it.
    input = hero->game_object().add_component<shooter_melee_input>();
    frames(2);
    EXPECT_EQ(camera->current_state, "Default");

    powers->rage = true;
    input->lock_input = true;  // the roar locks the input; the camera still follows the rage
    frames(1);
    EXPECT_EQ(camera->current_state, "RageMode");
    powers->rage = false;
    input->lock_input = false;
    frames(1);
    EXPECT_EQ(camera->current_state, "Default");

    world.input().set_button("aim", true);
    frames(2);
    EXPECT_EQ(camera->current_state, "Aiming");
    // Aim is still held here, so a custom state must win over the aiming one.
    input->custom_camera_state = "RageMode";
    frames(1);
    EXPECT_EQ(camera->current_state, "RageMode");
}

}  // namespace
}  // namespace combat_test
