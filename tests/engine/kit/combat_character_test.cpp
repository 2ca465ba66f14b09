/*
 * Exercises a character's health, stamina, blocking and death, and the way a blow is handed to the
 * components of the object it strikes. The tests build their objects through the Arena fixture,
 * set public fields directly, call the damage functions and read the fields back. Most results are
 * there as soon as the call returns. Stamina recovery, and the noticing of health written from
 * outside, need the world to be stepped first.
 */
#include "combat_world.hpp"

namespace combat_test {
namespace {

using Characters = Arena;

struct DefenceCase {
    const char* what;
    bool blocking;
    bool ignore_defence;
    float stamina;
    float health_after;
    float stamina_after;
};

TEST_F(Characters, BlockingPaysStaminaInsteadOfHealthUnlessDefenceIsIgnoredOrSpent) {
    // A hit of 30 takes a full 100 down to 70 unless the block holds. When it holds, health stays
    // and the block cost of 5 turns 200 stamina into 195.
    const DefenceCase cases[] = {
        {"open", false, false, 200, 70, 200},
        {"blocked", true, false, 200, 100, 195},
        {"block ignored", true, true, 200, 70, 200},
        {"no stamina left to block with", true, false, 0, 70, 0},
    };
    for (const DefenceCase& c : cases) {
        SCOPED_TRACE(c.what);
        character& ch = standing("Fighter", Vec3(0));
        ch.is_blocking = c.blocking;
        ch.current_stamina = c.stamina;
        Damage d = hit_of(30);
        d.ignore_defence = c.ignore_defence;
        d.stamina_block_cost = 5;
        d.stamina_recovery_delay = 1;
        ch.take_damage(d, true);
        EXPECT_FLOAT_EQ(ch.current_health, c.health_after);
        EXPECT_FLOAT_EQ(ch.current_stamina, c.stamina_after);
        // Only the row that paid for a block, 200 down to 195, must have taken over the recovery
        // delay of 1 carried by the damage.
        if (c.stamina_after < c.stamina) {
            EXPECT_FLOAT_EQ(ch.stamina_recovery_wait(), 1.0f);
        }
        // The next row stands its fighter on the same spot, so this one has to be gone first.
        world.destroy_immediate(&ch.game_object());
    }
}

TEST_F(Characters, HealthStartsFullWhenTheSceneGivesNone) {
    GameObject& o = object("Fresh");
    // Added by hand because standing() writes the health itself and would hide the component's own
    // starting values. No frame is run either, so they must be in place when add_component
    // returns.
    auto* c = o.add_component<character>();
    EXPECT_FLOAT_EQ(c->current_health, 100.0f);
    EXPECT_FLOAT_EQ(c->current_stamina, 200.0f);
}

TEST_F(Characters, DeathComesOnceAtZeroHealth) {
    character& ch = standing("Fighter", Vec3(0), 50);
    animator& a = give_animator(ch.game_object());
    event_probe& deaths = *object("Deaths").add_component<event_probe>();
    event_probe& hurts = *object("Hurts").add_component<event_probe>();
    ch.on_dead = event_calling(deaths);
    ch.on_receive_damage = event_calling(hurts);

    ch.take_damage(hit_of(20), true);
    EXPECT_FALSE(ch.dead());
    EXPECT_TRUE(a.get_bool("TriggerReaction"));
    EXPECT_EQ(deaths.calls, 0);

    // 50 less 20 leaves 30, so 45 overshoots by 15. Health must stop at zero, and this fatal blow
    // still counts as received damage, which makes the second hurt.
    ch.take_damage(hit_of(45), true);
    EXPECT_TRUE(ch.dead());
    EXPECT_FLOAT_EQ(ch.current_health, 0.0f);
    EXPECT_TRUE(a.get_bool("isDead"));
    EXPECT_EQ(deaths.calls, 1);
    EXPECT_EQ(hurts.calls, 2);

    // The dead take nothing more and die no second time.
    ch.take_damage(hit_of(10), true);
    ch.change_health(-10);
    EXPECT_EQ(deaths.calls, 1);
    EXPECT_EQ(hurts.calls, 2);
}

TEST_F(Characters, HealthSetToZeroFromOutsideIsDeathAtTheNextFrame) {
    character& ch = standing("Fighter", Vec3(0));
    ch.current_health = -5;  // as a shockwave takes health directly
    // Writing the field goes past take_damage, so death is only noticed when the world steps.
    frames(1);
    EXPECT_TRUE(ch.dead());
}

TEST_F(Characters, HealthGuardKeepsHealthWhileHeld) {
    character& ch = standing("Hero", Vec3(0));
    ch.add_health_guard();
    // Guards are counted: two added need two removed before damage gets through again.
    ch.add_health_guard();
    ch.take_damage(hit_of(500), true);
    ch.change_health(-40);
    EXPECT_FLOAT_EQ(ch.current_health, 100.0f);
    ch.remove_health_guard();
    ch.take_damage(hit_of(10), true);
    EXPECT_FLOAT_EQ(ch.current_health, 100.0f);  // one guard still held
    ch.remove_health_guard();
    ch.take_damage(hit_of(10), true);
    EXPECT_FLOAT_EQ(ch.current_health, 90.0f);
    ch.change_health(25);
    EXPECT_FLOAT_EQ(ch.current_health, 100.0f);  // never above the maximum
}

TEST_F(Characters, StaminaWaitsForTheRecoveryDelayThenRecovers) {
    character& ch = standing("Fighter", Vec3(0));
    ch.stamina_recovery = 20;
    ch.reduce_stamina(50, 1.0f);
    EXPECT_FLOAT_EQ(ch.current_stamina, 150.0f);
    // At 0.05 a step this is 18 steps, still inside the wait of 1 second.
    run(0.9, 0.05);
    EXPECT_FLOAT_EQ(ch.current_stamina, 150.0f);
    run(1.1, 0.05);  // 0.1 s of waiting left, then a second of recovery
    // Two steps finish the wait and the other twenty restore 20 × 0.05 = 1 each, giving 170. The
    // tolerance is half a step's gain, so even one step too many or too few would show.
    EXPECT_NEAR(ch.current_stamina, 170.0f, 0.5f);
    run(10, 0.05);
    EXPECT_FLOAT_EQ(ch.current_stamina, 200.0f);
    ch.reduce_stamina(500, 0);
    EXPECT_FLOAT_EQ(ch.current_stamina, 0.0f);
}

TEST_F(Characters, MeleeBlockHoldsOnlyAgainstAnAttackerInFront) {
    character& ch = standing("Blocker", Vec3(0));  // faces +z
    ch.is_blocking = true;
    GameObject& front = object("Front", Vec3(0, 0, 2));
    GameObject& behind = object("Behind", Vec3(0, 0, -2));
    ch.receive_attack(hit_of(30), &front);
    EXPECT_FLOAT_EQ(ch.current_health, 100.0f);
    ch.receive_attack(hit_of(30), &behind);
    EXPECT_FLOAT_EQ(ch.current_health, 70.0f);
    // A hit from behind gets past the block without ending it.
    EXPECT_TRUE(ch.is_blocking);
}

// Records what reached it through each path.
class relay_probe : public Component, public damage_receiver, public attack_receiver {
  public:
    int damaged = 0, attacked = 0;
    GameObject* attacker = nullptr;
    void receive_damage(const Damage&, bool) override { ++damaged; }
    void receive_attack(const Damage&, GameObject* a) override {
        ++attacked;
        attacker = a;
    }
};

// Lacks the attack interface, which forces the melee path onto its fallback.
class damage_only_probe : public Component, public damage_receiver {
  public:
    int damaged = 0;
    void receive_damage(const Damage&, bool) override { ++damaged; }
};

TEST_F(Characters, MeleePathPrefersAttackReceiversAndFallsBackToDamageReceivers) {
    register_component<relay_probe>("relay_probe");
    register_component<damage_only_probe>("damage_only_probe");
    GameObject& attacker = object("Attacker");

    GameObject& both = object("Both");
    auto* r = both.add_component<relay_probe>();
    // With both interfaces on one component, a melee blow must arrive once, as an attack. If it
    // also came as damage, the target would be hurt twice.
    EXPECT_TRUE(apply_melee_damage(both, hit_of(5), &attacker));
    EXPECT_EQ(r->attacked, 1);
    EXPECT_EQ(r->damaged, 0);
    EXPECT_EQ(r->attacker, &attacker);
    EXPECT_TRUE(apply_damage(both, hit_of(5)));
    EXPECT_EQ(r->damaged, 1);

    GameObject& plain = object("Plain");
    auto* p = plain.add_component<damage_only_probe>();
    // Two receivers on one object show that the fallback reaches both and does not stop at the
    // first.
    auto* p2 = plain.add_component<damage_only_probe>();
    EXPECT_TRUE(apply_melee_damage(plain, hit_of(5), &attacker));
    EXPECT_EQ(p->damaged, 1);
    EXPECT_EQ(p2->damaged, 1);

    GameObject& wall = object("Wall");
    // A false result tells the caller that nothing on the object took the blow.
    EXPECT_FALSE(apply_melee_damage(wall, hit_of(5), &attacker));
}

}  // namespace
}  // namespace combat_test
