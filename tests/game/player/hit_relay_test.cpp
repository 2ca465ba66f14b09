/*
 * Tests vCollisionMessage, the relay on a bone that passes impacts, damage calls, melee hits and
 * shots to the character, ragdoll or gunman the bone belongs to. The Relay fixture builds a body
 * from named bones and a character that writes down each record it gets, so tests can compare both
 * the records and the health left. Most impacts are made up by hit() and given straight to the
 * relay; one test lets a body really fall. Impacts and damage calls share the cool-down flag
 * inAddDamage, so many tests wait or clear it between hits.
 */
#include <cmath>
#include <vector>

#include "game/enemies/ShootingAI.hpp"
#include "game/player/vCollisionMessage.hpp"
#include "hit_world.hpp"

namespace hit_test {
namespace {

// A character that keeps every record it takes.
class recording_character : public character {
  public:
    std::vector<Damage> taken;
    // The record is stored before the base class handles it, so `taken` shows what arrived.
    // Calling the base keeps health and death working as usual.
    void take_damage(const Damage& d, bool hit_reaction) override {
        taken.push_back(d);
        character::take_damage(d, hit_reaction);
    }
};

struct Relay : Game {
    recording_character* owner = nullptr;
    ragdoll* doll = nullptr;
    GameObject* other = nullptr;  // what the bones are hit by

    void SetUp() override {
        Game::SetUp();
        // The character type exists only in this file, so it is registered here, before any test
        // adds it to an object.
        register_component<recording_character>("recording_character");
        register_component<game::ShootingAI>("ShootingAI");
        other = &box("Rock", Vec3(5, 0, 0), Vec3(1, 1, 1));
    }
    // A ragdoll'd character with bones named as asked, each with a collider and a relay.
    GameObject& ragdolled(std::initializer_list<const char*> bones) {
        // Bones are kinematic, so they hang still until a test lets the body go limp. The ragdoll
        // is added after the bones, and one frame runs so that everything is set up before the
        // first hit. It also sets `owner` and `doll`, so a second call would point them at the new
        // body.
        GameObject& root = object("Enemy");
        owner = root.add_component<recording_character>();
        for (const char* name : bones) {
            GameObject& bone = box(name, Vec3(0, 1, 0), Vec3(0.3f, 0.3f, 0.3f), &root);
            bone.add_component<body>()->kinematic = true;
            bone.add_component<game::vCollisionMessage>();
        }
        doll = root.add_component<ragdoll>();
        frames(1);
        return root;
    }
    // Works only for a bone that was named in ragdolled(), since the result of the lookup is not
    // checked.
    game::vCollisionMessage& relay(const char* bone) {
        return *world.find(std::string("/Enemy/") + bone)->get_component<game::vCollisionMessage>();
    }
    // Calls the relay directly, without physics. The second contact, at (9, 9, 9), is a decoy: a
    // relay that used any point but the first would report it.
    void hit(const char* bone, Vec3 relative_velocity, Vec3 point = Vec3(0.1f, 1.2f, 0.3f)) {
        std::vector<physics::ContactPoint> contacts{{point, Vec3(0, 1, 0), 0.0f},
                                                    {Vec3(9), Vec3(0, 1, 0), 0.0f}};
        Collision c{other->get_component<box_collider>(), nullptr, relative_velocity, contacts};
        relay(bone).on_collision_enter(c);
    }
};

struct ImpactCase {
    Vec3 relative_velocity;
    bool passed;  // a record reached the ragdoll
    int damage;
};

// The three components are added with their signs, and the size of that sum beyond 10 is the
// damage, cut to an integer. So (6, 6, -1) gives 11 and 1 damage, (20, -20, 5) gives only 5 and is
// ignored, and (-4, -4, -7.5) gives -15.5, size 15.5, and 5 damage. Exactly 10 is not enough,
// while 10.9 sends a record with 0 damage.
TEST_F(Relay, ImpactDamageIsTheSignedSumOfTheRelativeVelocityBeyondTen) {
    const ImpactCase cases[] = {
        {{6, 6, -1}, true, 1},       {{20, -20, 5}, false, 0}, {{10, 0, 0}, false, 0},
        {{-10, 0, 0}, false, 0},     {{10.9f, 0, 0}, true, 0}, {{-4, -4, -7.5f}, true, 5},
        {{0, 0, 130.2f}, true, 120},
    };
    ragdolled({"Hips"});
    for (const ImpactCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.relative_velocity.x << "," << c.relative_velocity.y << ","
                                        << c.relative_velocity.z);
        owner->taken.clear();
        owner->reset_health();
        // Raised to 1000 because the largest case deals 120, more than the usual 100 health.
        owner->max_health = owner->current_health = 1000;
        // No frame runs between the cases, so the cool-down of the one before would otherwise
        // still block this one.
        relay("Hips").inAddDamage = false;
        hit("Hips", c.relative_velocity);
        ASSERT_EQ(owner->taken.size(), c.passed ? 1u : 0u);
        EXPECT_EQ(relay("Hips").inAddDamage, c.passed);
        if (!c.passed) continue;
        const Damage& d = owner->taken[0];
        EXPECT_EQ(d.damage_value, c.damage);
        EXPECT_FLOAT_EQ(owner->current_health, 1000.0f - static_cast<float>(c.damage));
        EXPECT_TRUE(d.ignore_defence);
        EXPECT_FLOAT_EQ(d.stamina_block_cost, 5.0f);
        EXPECT_FLOAT_EQ(d.stamina_recovery_delay, 1.0f);
        EXPECT_EQ(d.sender.get(), other);
        EXPECT_EQ(d.hit_position, Vec3(0.1f, 1.2f, 0.3f));  // the first contact point
    }
}

TEST_F(Relay, LimpBodyFallingHardOntoTheGroundIsHurtOnceByTheLanding) {
    box("Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    GameObject& root = ragdolled({"Hips"});
    // The box is 0.3 high, so its underside falls 14.85 units and lands after about 1.7 seconds.
    // The run of 2.5 seconds leaves time for any bounce, which must not add a second record.
    root.find_child("Hips")->set_position(Vec3(0, 15, 0));
    doll->go_limp();
    run(2.5);
    // About 17 units a second at the ground: a few points of damage, and one landing only.
    ASSERT_EQ(owner->taken.size(), 1u);
    EXPECT_GE(owner->taken[0].damage_value, 4);
    EXPECT_LE(owner->taken[0].damage_value, 9);
    EXPECT_EQ(owner->taken[0].sender.get(), world.find("/Ground"));
}

// With frames of 1/60 second, the second hit comes at 0.05 and is dropped, and after seven frames,
// about 0.117 seconds, the bone is ready again. The dropped hit must not restart the wait, or it
// would last until 0.15. The accepted hits cost 5, 2 and 5.
TEST_F(Relay, EachBoneCoolsDownForATenthOfASecondOnItsOwn) {
    ragdolled({"Hips", "Head"});
    hit("Hips", {15, 0, 0});
    ASSERT_EQ(owner->taken.size(), 1u);
    frames(3);  // 0.05 s
    hit("Hips", {15, 0, 0});
    EXPECT_EQ(owner->taken.size(), 1u);
    hit("Head", {0, 0, 12});  // another bone of the same body is ready
    EXPECT_EQ(owner->taken.size(), 2u);
    frames(4);  // past 0.1 s since the first
    EXPECT_FALSE(relay("Hips").inAddDamage);
    hit("Hips", {15, 0, 0});
    EXPECT_EQ(owner->taken.size(), 3u);
    EXPECT_FLOAT_EQ(owner->current_health, 100.0f - 5 - 2 - 5);
}

// Two hits with no frame between them: the cool-down lets one through as damage, but the ragdoll
// counts both.
TEST_F(Relay, ImpactsStillReachTheRagdollsCollisionHandlerWhileCoolingDown) {
    ragdolled({"Hips"});
    doll->go_limp();
    hit("Hips", {15, 0, 0});
    hit("Hips", {15, 0, 0});
    EXPECT_EQ(owner->taken.size(), 1u);
    EXPECT_EQ(doll->hard_impacts(), 2);
}

TEST_F(Relay, DamageCallPassesTheRecordUnchangedWhileTheCharacterLives) {
    ragdolled({"Hips"});
    Damage d;
    d.damage_value = 40;
    d.reaction_id = 3;
    relay("Hips").TakeDamage(d, false);
    ASSERT_EQ(owner->taken.size(), 1u);
    EXPECT_EQ(owner->taken[0].damage_value, 40);
    EXPECT_EQ(owner->taken[0].reaction_id, 3);
    EXPECT_TRUE(relay("Hips").inAddDamage);
    // The cool-down also holds impacts back.
    hit("Hips", {20, 0, 0});
    EXPECT_EQ(owner->taken.size(), 1u);

    // Lets the cool-down run out first, so that only the death can be the reason for the refusal
    // below.
    run(0.2);
    owner->current_health = 0;
    // The health was written directly, so a frame is run before dead() is asked.
    frames(1);
    ASSERT_TRUE(owner->dead());
    relay("Hips").TakeDamage(d, true);
    EXPECT_EQ(owner->taken.size(), 1u);
    EXPECT_FALSE(relay("Hips").inAddDamage);
}

// The speed of 50 is far beyond the limit of 10, so only the missing ragdoll can stop it. The
// contact list is empty as well, so this path has to cope without a first contact point.
TEST_F(Relay, BoneWithoutARagdollIgnoresImpactsAndDamageCalls) {
    GameObject& loose = box("Loose", Vec3(0, 1, 0), Vec3(0.3f, 0.3f, 0.3f));
    auto* msg = loose.add_component<game::vCollisionMessage>();
    frames(1);
    Collision c{other->get_component<box_collider>(), nullptr, Vec3(50, 0, 0), {}};
    msg->on_collision_enter(c);
    msg->TakeDamage(Damage{}, true);
    EXPECT_FALSE(msg->inAddDamage);
}

// The relay takes the ShootingAI only from its direct parent: the arm finds it, the hand below the
// arm does not. The strength in the record plays no part, since 1, 15 and 900 each cost 15 and
// leave 55 of 100.
TEST_F(Relay, MeleeHitOnAGunmansBoneDealsItsFixedDamageAndShovesAlongWorldZ) {
    GameObject& gunman = object("Gunman");
    auto* ai = gunman.add_component<game::ShootingAI>();
    ai->Health = 100;
    gunman.add_component<capsule_collider>();
    auto* b = gunman.add_component<body>();
    b->mass = 100;
    // Without gravity the vertical speed stays zero, so the velocity shows nothing but the shoves.
    b->use_gravity = false;
    GameObject& arm = box("Arm", Vec3(0.4f, 1.2f, 0), Vec3(0.2f, 0.5f, 0.2f), &gunman);
    auto* msg = arm.add_component<game::vCollisionMessage>();
    GameObject& hand = box("Hand", Vec3(0.4f, 0.8f, 0), Vec3(0.1f, 0.1f, 0.1f), &arm);
    auto* grand = hand.add_component<game::vCollisionMessage>();  // the gunman is not its direct parent
    GameObject& attacker = object("Hero", Vec3(-3, 0, -3));
    frames(1);
    ASSERT_EQ(msg->healthdamage.get(), ai);
    EXPECT_EQ(grand->healthdamage.get(), nullptr);

    for (int strength : {1, 15, 900}) {
        Damage d;
        d.damage_value = strength;
        msg->OnReceiveAttack(d, &attacker);
    }
    EXPECT_EQ(ai->Health, 100 - 3 * 15);
    // The shoves act as forces over this one step, so the expected speed is 300 times the step
    // length. Further steps are avoided to keep that sum simple.
    world.step(world.time().fixed_delta());  // exactly one physics step
    const Vec3 v = b->velocity();
    // Three shoves of 10000 over one step on 100 kg, along +Z whatever the attacker's direction.
    EXPECT_NEAR(v.z, 3 * 10000.0f * world.time().fixed_delta() / 100.0f, 0.01f);
    // The attacker stands diagonally behind, at (-3, 0, -3), so a shove away from him would show
    // up in x.
    EXPECT_NEAR(v.x, 0.0f, 1e-4f);
    EXPECT_NEAR(v.y, 0.0f, 1e-4f);
}

// Three ways to an owner are tried in turn: through the ragdoll, through a character above the
// bone, and none at all. With the multiplier 1.5 a hit of 15 becomes 22.5 and is passed on as 22.
TEST_F(Relay, MeleeHitScalesItsDamageAndReachesTheRagdollsCharacterOrTheNearestOne) {
    ragdolled({"Hips"});
    relay("Hips").damageMultiplier = 1.5f;
    GameObject& attacker = object("Hero", Vec3(0, 0, 2));
    Damage d;
    d.damage_value = 15;
    relay("Hips").OnReceiveAttack(d, &attacker);
    ASSERT_EQ(owner->taken.size(), 1u);
    EXPECT_EQ(owner->taken[0].damage_value, 22);  // integer part of 22.5
    EXPECT_FLOAT_EQ(owner->current_health, 78.0f);
    // Melee hits are not held back by the cool-down.
    relay("Hips").inAddDamage = true;
    relay("Hips").OnReceiveAttack(d, &attacker);
    EXPECT_EQ(owner->taken.size(), 2u);

    // A bone with a character above it but no ragdoll finds the character and keeps it.
    GameObject& brute = object("Brute");
    auto* c = brute.add_component<recording_character>();
    GameObject& fist = box("Fist", Vec3(0, 1, 0), Vec3(0.2f, 0.2f, 0.2f), &brute);
    auto* msg = fist.add_component<game::vCollisionMessage>();
    frames(1);
    msg->OnReceiveAttack(d, &attacker);
    EXPECT_EQ(msg->iChar.get(), c);
    EXPECT_EQ(c->taken.size(), 1u);

    // Neither: the hit is dropped.
    GameObject& post = box("Post", Vec3(3, 1, 0), Vec3(0.2f, 2, 0.2f));
    auto* lone = post.add_component<game::vCollisionMessage>();
    frames(1);
    lone->OnReceiveAttack(d, &attacker);
    EXPECT_EQ(lone->iChar.get(), nullptr);
}

// The ray starts half a unit in front of the gun and runs along +Z at height 1, straight into the
// Hips box. The full 30 points arrive, and the raised cool-down flag shows that they came through
// the relay and not directly.
TEST_F(Relay, ShotOnABoneReachesTheCharacterThroughTheRelay) {
    ragdolled({"Hips"});
    GameObject& shooter = object("Shooter", Vec3(0, 0, -5));
    GameObject& hand = object("Hand", Vec3(0, 1, -5), &shooter);
    GameObject& gun = object("Gun", Vec3(0, 1, -5), &hand);
    gun.add_component<shooter_weapon>()->damage = 30;
    auto* s = shooter.add_component<shooter_manager>();
    s->right_hand = ObjectRef(&hand);
    frames(2);
    ASSERT_TRUE(s->shoot(Vec3(0, 1, -4.5f), Vec3(0, 0, 1)));
    ASSERT_EQ(owner->taken.size(), 1u);
    EXPECT_FLOAT_EQ(owner->current_health, 70.0f);
    EXPECT_TRUE(relay("Hips").inAddDamage);
}

}  // namespace
}  // namespace hit_test
