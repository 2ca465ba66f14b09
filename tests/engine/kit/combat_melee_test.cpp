#include "combat_world.hpp"

namespace combat_test {
namespace {

struct Melee : Arena {
    melee_manager* melee = nullptr;
    character* fighter = nullptr;
    GameObject* fist = nullptr;

    // A fighter at the origin whose fist (a trigger ball) sits 1 ahead of it, switched off.
    void SetUp() override {
        Arena::SetUp();
        fighter = &standing("Fighter", Vec3(0));
        GameObject& self = fighter->game_object();
        self.add_component<body>()->set_kinematic(true);
        fist = &object("Fist", Vec3(0, 1.2f, 1.0f), &self);
        fist->set_tag("HeroHand");
        auto* ball = fist->add_component<sphere_collider>();
        ball->set_radius(0.2f);
        ball->set_trigger(true);
        fist->add_component<melee_hit_box>();
        melee = self.add_component<melee_manager>();
        melee->hit_volumes = {ObjectRef(fist)};
        melee->weak_damage = 10;
        melee->strong_damage = 30;
        melee->attack_id = 2;
        frames(1);
    }
};

TEST_F(Melee, HitVolumesStartOffAndAttacksSpendStaminaWhileItLasts) {
    EXPECT_FALSE(fist->active_self());
    fighter->current_stamina = 20;
    EXPECT_TRUE(melee->can_attack(false));  // 10 of 20
    EXPECT_FALSE(melee->can_attack(true));  // 25 of 20
    EXPECT_FALSE(melee->begin_attack(true));
    EXPECT_FALSE(melee->is_attacking());
    EXPECT_TRUE(melee->begin_attack(false));
    EXPECT_TRUE(melee->is_attacking());
    EXPECT_FLOAT_EQ(fighter->current_stamina, 10.0f);

    // The attack ends by itself and puts the volumes away.
    melee->hit_volumes_on();
    run(melee->attack_duration + 0.1);
    EXPECT_FALSE(melee->is_attacking());
    EXPECT_FALSE(fist->active_self());

    fighter->is_dead = true;
    fighter->current_stamina = 200;
    EXPECT_FALSE(melee->can_attack(false));
}

TEST_F(Melee, VolumeHurtsAnOpponentOncePerAttackAndNotOutsideAttacks) {
    character& foe = standing("Foe", Vec3(0, 0, 1.3f));
    // A second part of the same opponent inside the fist's reach.
    GameObject& arm = box("Arm", Vec3(0, 1.2f, 1.05f), Vec3(0.3f, 0.3f, 0.3f));
    arm.set_parent(&foe.game_object());
    frames(1);

    // Switched on outside an attack, the fist touches but hurts nobody.
    melee->hit_volume_on("Fist");
    frames(3);
    EXPECT_FLOAT_EQ(foe.current_health, 100.0f);
    melee->hit_volumes_off();
    frames(2);

    ASSERT_TRUE(melee->begin_attack(false));
    melee->hit_volume_on("Fist");
    frames(3);
    EXPECT_FLOAT_EQ(foe.current_health, 90.0f);
    EXPECT_TRUE(melee->last_target.get() == &foe.game_object() || melee->last_target.get() == &arm);

    // In again within the same attack: nothing more.
    melee->hit_volumes_off();
    frames(2);
    melee->hit_volumes_on();
    frames(3);
    EXPECT_FLOAT_EQ(foe.current_health, 90.0f);

    melee->attack_end();
    frames(2);
    ASSERT_TRUE(melee->begin_attack(true));
    melee->hit_volumes_on();
    frames(3);
    EXPECT_FLOAT_EQ(foe.current_health, 60.0f);
}

TEST_F(Melee, BlowGoesToTheBodyNotToAVolumeAroundIt) {
    // The foe's detection sphere: a wide trigger below him that the fist meets as well, made
    // first so that its contact is reported before the body's.
    GameObject& sense = object("Detection", Vec3(0, 0, 1.3f));
    auto* sphere = sense.add_component<sphere_collider>();
    sphere->set_radius(8.0f);
    sphere->set_trigger(true);
    frames(1);
    character& foe = standing("Foe", Vec3(0, 0, 1.3f));
    sense.set_parent(&foe.game_object());
    frames(1);
    ASSERT_TRUE(melee->begin_attack(false));
    melee->hit_volumes_on();
    frames(3);
    EXPECT_FLOAT_EQ(foe.current_health, 90.0f);
    EXPECT_EQ(melee->last_target.get(), &foe.game_object());
}

// Keeps the melee records it is handed.
class attack_probe : public Component, public attack_receiver {
  public:
    std::vector<Damage> seen;
    GameObject* attacker = nullptr;
    void receive_attack(const Damage& d, GameObject* a) override {
        seen.push_back(d);
        attacker = a;
    }
};

TEST_F(Melee, BlowCarriesTheAttackAndTheAttacker) {
    register_component<attack_probe>("attack_probe");
    GameObject& dummy = box("Dummy", Vec3(0, 1.2f, 1.2f), Vec3(0.4f, 0.4f, 0.4f));
    auto* probe = dummy.add_component<attack_probe>();
    frames(1);
    ASSERT_TRUE(melee->begin_attack(true));
    melee->hit_volumes_on();
    frames(3);
    ASSERT_EQ(probe->seen.size(), 1u);
    EXPECT_EQ(probe->seen[0].damage_value, 30);
    EXPECT_EQ(probe->seen[0].attack_id, 2);
    EXPECT_EQ(probe->seen[0].sender.get(), &fighter->game_object());
    EXPECT_EQ(probe->attacker, &fighter->game_object());
}

}  // namespace
}  // namespace combat_test
