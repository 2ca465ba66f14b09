/*
 * Runs a gunman through trigger entries, hits, shots heard, chases, patrols and bullets in the
 * yard world. The fixture's build() makes the hero, the gunman with hitbox and muzzle, and a probe
 * that counts his death events, then runs two frames. A test usually sets his flags or calls his
 * methods directly, steps the world, and reads the result from his fields, the animator's pose
 * flags and the agent's destination. The threat flag gates much of this: without it he stands idle
 * and even his patrol wait does not run. Table tests rebuild everything for each case, since hits
 * and flags carry over.
 */
#include <climits>
#include <string>

#include "game/enemies/ShootingAI.hpp"
#include "game/enemies/enemy_bullet.hpp"
#include "yard_world.hpp"

namespace ranged_test {
namespace {

struct Gunman : Yard {
    GameObject* man = nullptr;
    GameObject* hitbox = nullptr;
    GameObject* the_hero = nullptr;
    game::ShootingAI* ai = nullptr;
    animator* anim = nullptr;
    nav_agent* agent = nullptr;
    event_probe* deaths = nullptr;

    // The hero first (the gunman finds him at its start), then the gunman at the origin.
    void build(Vec3 hero_at, bool armed = false, int health = 20) {
        the_hero = &hero(hero_at, armed);
        man = &object("Gunman");
        man->set_tag("Enemy");
        agent = &give_agent(*man);
        anim = &give_animator(*man, "anim/gunman");
        hitbox = &object("HitBox", Vec3(0, 1, 0), man);
        hitbox->add_component<box_collider>()->set_size(Vec3(0.5f, 1.6f, 0.4f));
        GameObject& spawn = object("Muzzle", Vec3(0, 1.4f, 0.5f), man);
        ai = man->add_component<game::ShootingAI>();
        ai->Health = health;
        ai->colliders = {ObjectRef(hitbox)};
        ai->bulletSpawnPoint = ObjectRef(&spawn);
        ai->bullet = TemplateRef{"Bullet"};
        deaths = object("Deaths").add_component<event_probe>();
        ai->OnDeath = event_calling(*deaths);
        frames(2);
    }
    // Removes what build() made, for the next case of a table.
    void clear_built() {
        for (GameObject* o : {man, the_hero, deaths ? &deaths->game_object() : nullptr})
            if (o) world.destroy_immediate(o);
        man = the_hero = nullptr;
        deaths = nullptr;
        frames(1);
    }
    // Which one of the five poses is set ("none" or "several" otherwise); "isDeath" must be off.
    std::string pose() {
        const char* names[] = {"isIdle", "isRun", "isWalk", "isShoot", "isGetHit"};
        std::string found = "none";
        for (const char* n : names)
            if (anim->get_bool(n)) found = found == "none" ? n : "several";
        return anim->get_bool("isDeath") ? "death" : found;
    }
    // Puts the hero `d` along +x from where the gunman stands, at the gunman's height.
    void hero_at_distance(float d) { the_hero->set_position(man->position() + Vec3(d, 0, 0)); }
};

struct EntryCase {
    bool armed;
    const char* tag;
    bool threat;
    bool detected;
};

TEST_F(Gunman, TriggerEntryThreatensOnlyWhenTheHeroCarriesAGun) {
    const EntryCase cases[] = {
        {false, "Player", false, true},
        {true, "Player", true, true},
        {true, "Untagged", false, false},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.armed ? " armed" : " unarmed"));
        clear_built();
        build(Vec3(5, 0, 0), c.armed);
        // Changed after build(), so that the gunman has already started with the hero as hero()
        // made him and the tag matters to the trigger entry alone.
        the_hero->set_tag(c.tag);
        ai->on_trigger_enter(*the_hero->get_component<capsule_collider>());
        EXPECT_EQ(ai->threat, c.threat);
        EXPECT_EQ(ai->detected, c.detected);
    }
}

TEST_F(Gunman, AnUnarmedEntryLeavesHimInert) {
    build(Vec3(5, 0, 0));
    ai->on_trigger_enter(*the_hero->get_component<capsule_collider>());
    run(1.0);
    EXPECT_EQ(pose(), "isIdle");
    EXPECT_FALSE(agent->destination().has_value());
    // The patrol wait still has its full five seconds after one second of running: being detected
    // without being a threat does not start the countdown.
    EXPECT_FLOAT_EQ(ai->Timeleft, 5.0f);
}

// The first hit takes 20 to 5 and the second takes 5 to -10, so health is not held at zero. Once
// he is dead, further hits leave both the number and the count of death events as they are.
TEST_F(Gunman, TwoHitsOfFifteenKillOnceAndLaterHitsChangeNothing) {
    build(Vec3(30, 0, 0));
    ai->Damage(15);
    EXPECT_EQ(ai->Health, 5);
    EXPECT_TRUE(ai->threat);
    EXPECT_TRUE(ai->detected);
    EXPECT_EQ(pose(), "isGetHit");
    EXPECT_FALSE(agent->enabled());
    EXPECT_TRUE(ai->is_invoking("runOnShotFalse"));
    EXPECT_EQ(deaths->calls, 0);

    // Stands in for the animation event that gives the agent back after a hit reaction; the second
    // hit then has an enabled agent to switch off.
    ai->navmeshTrue();
    EXPECT_TRUE(agent->enabled());
    ai->Damage(15);
    EXPECT_EQ(ai->Health, -10);
    EXPECT_EQ(deaths->calls, 1);
    EXPECT_FALSE(hitbox->active_self());
    EXPECT_FALSE(anim->enabled());
    EXPECT_FALSE(agent->enabled());
    EXPECT_TRUE(ai->is_dead());

    ai->Damage(15);
    ai->Die();
    EXPECT_EQ(deaths->calls, 1);
    EXPECT_EQ(ai->Health, -10);
    // Stepping the world checks that his own updates do not raise the death event a second time.
    run(0.5);
    EXPECT_EQ(deaths->calls, 1);
}

TEST_F(Gunman, AHitOfNothingStillWakesHimWithAHitReaction) {
    build(Vec3(30, 0, 0));
    ai->Damage(0);
    EXPECT_EQ(ai->Health, 20);
    EXPECT_TRUE(ai->threat);
    EXPECT_EQ(pose(), "isGetHit");
    EXPECT_FALSE(agent->enabled());
    EXPECT_EQ(deaths->calls, 0);
}

// The result of health minus damage at the ends of int. 20 - INT_MIN does not fit and stops at
// INT_MAX, while 20 - INT_MAX still fits. Damage of -3 heals 5 to 8, but a gunman whose health is
// already -5 is not brought back and counts one death.
struct ExtremeHit {
    int health;
    int damage;
    int left;
    bool dead;
};

TEST_F(Gunman, ExtremeDamageStaysWithinTheHealthRange) {
    const ExtremeHit cases[] = {
        {20, INT_MAX, 20 - INT_MAX, true},
        {20, INT_MIN, INT_MAX, false},
        {-5, INT_MIN, -5, true},
        {5, -3, 8, false},
    };
    for (const ExtremeHit& c : cases) {
        SCOPED_TRACE(std::to_string(c.health) + " - " + std::to_string(c.damage));
        clear_built();
        build(Vec3(30, 0, 0), false, c.health);
        ai->Damage(c.damage);
        EXPECT_EQ(ai->Health, c.left);
        EXPECT_EQ(ai->is_dead(), c.dead);
        EXPECT_EQ(deaths->calls, c.dead ? 1 : 0);
    }
}

// Under 10 he shoots and over 10 he runs; at exactly 10 neither applies, so he idles and startwalk
// is set. At 25 he has lost the hero, yet the pose for that frame is still the run.
struct RangeCase {
    float distance;
    const char* pose;
    bool startwalk;
    bool detected;
};

TEST_F(Gunman, ADetectedHeroIsShotWithinRangeChasedBeyondItAndLeftAtExactlyTheRange) {
    const RangeCase cases[] = {
        {9.9f, "isShoot", false, true}, {10.0f, "isIdle", true, true}, {10.1f, "isRun", false, true},
        {19.9f, "isRun", false, true},  {25.0f, "isRun", true, false},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.distance);
        clear_built();
        // The hero starts 40 away, outside every distance in the table, so the frames inside
        // build() do not settle the case early.
        build(Vec3(40, 0, 0));
        hero_at_distance(c.distance);
        ai->threat = true;
        ai->detected = true;
        frames(1);
        EXPECT_EQ(pose(), c.pose);
        EXPECT_EQ(ai->startwalk, c.startwalk);
        EXPECT_EQ(ai->detected, c.detected);
    }
}

TEST_F(Gunman, AfterLosingADetectedHeroAt25HeWalksHisCircuit) {
    build(Vec3(40, 0, 0));
    hero_at_distance(25.0f);
    ai->threat = true;
    ai->detected = true;
    frames(1);
    EXPECT_EQ(pose(), "isRun");
    frames(1);
    EXPECT_EQ(pose(), "isWalk");  // back on his circuit, along the path he has
    EXPECT_FALSE(ai->detected);
    EXPECT_TRUE(ai->startwalk);
}

struct HearingCase {
    float shot_at;
    bool heard;
};

// The hearing distance is inclusive: 15.0 is heard and 15.5 is not. Threat is set but detected is
// not, so a run can come only from the shot.
TEST_F(Gunman, AShotIsHeardUpToTheHearingDistance) {
    const HearingCase cases[] = {{14.0f, true}, {15.0f, true}, {15.5f, false}};
    for (const HearingCase& c : cases) {
        SCOPED_TRACE(c.shot_at);
        clear_built();
        build(Vec3(40, 0, 0));
        hero_at_distance(c.shot_at);
        ai->threat = true;
        shooter_manager::shot_fired = true;
        frames(1);
        EXPECT_EQ(ai->RunOnShot, c.heard);
        EXPECT_EQ(ai->is_invoking("gunfiredfalse"), c.heard);
        EXPECT_EQ(pose(), c.heard ? "isRun" : "isIdle");
        // The flag is static and outlives the gunman, so leaving it set would let the next case
        // hear a shot from this one.
        shooter_manager::shot_fired = false;
    }
}

TEST_F(Gunman, AHeardShotSendsHimAfterTheHeroWithinAHundredUntilFiveSecondsAfterAHit) {
    build(Vec3(40, 0, 0));
    hero_at_distance(14.0f);
    ai->threat = true;
    shooter_manager::shot_fired = true;
    frames(1);
    ASSERT_TRUE(ai->RunOnShot);
    shooter_manager::shot_fired = false;

    // At 35 an ordinary chase would have been given up, as it is at 25, so the new destination
    // comes from the alert.
    hero_at_distance(35.0f);
    frames(1);
    EXPECT_EQ(pose(), "isRun");
    ASSERT_TRUE(agent->destination().has_value());
    const Vec3 sent = *agent->destination();
    EXPECT_NEAR(sent.x, the_hero->position().x, 0.5f);

    // The limit of 100 is exclusive. He keeps running to the old place near 35; being sent again
    // would have moved the destination by about 65.
    hero_at_distance(100.0f);
    frames(1);
    EXPECT_EQ(pose(), "isRun");
    EXPECT_NEAR(agent->destination()->x, sent.x, 1.0f);  // not sent after him again

    // The alert alone is enough to make him shoot in range, without detected being set.
    hero_at_distance(5.0f);
    frames(1);
    EXPECT_EQ(pose(), "isShoot");
    EXPECT_FALSE(ai->detected);

    run(6.0);
    EXPECT_TRUE(ai->RunOnShot);  // only a hit schedules the end of the alert
    ai->Damage(1);
    ai->navmeshTrue();
    run(5.1);
    EXPECT_FALSE(ai->RunOnShot);
}

TEST_F(Gunman, WhileTheHeroIsDeadHeWalksHisPointsButDoesNotSteerAHitBody) {
    build(Vec3(8, 0, 0));
    GameObject& a = object("A", Vec3(-6, 0, 0));
    GameObject& b = object("B", Vec3(6, 0, 6));
    ai->WalkPoints = {ObjectRef(&a), ObjectRef(&b)};
    the_hero->get_component<character>()->current_health = 0.0f;
    // Needed for the patrol wait to run. The hero at 8 is inside shooting range, so it is his zero
    // health that keeps the gunman on his circuit.
    ai->threat = true;
    run(5.1);
    EXPECT_EQ(ai->WalkDestinationPoints, 1);
    ASSERT_TRUE(agent->destination().has_value());
    EXPECT_NEAR(agent->destination()->x, -6.0f, 0.5f);
    run(0.5);
    EXPECT_EQ(pose(), "isWalk");

    ai->Damage(1);  // a hit reaction: the agent is off until the animation gives it back
    const float waited = ai->Timeleft;
    const Vec3 at = man->position();
    run(1.0);
    EXPECT_EQ(pose(), "isGetHit");
    EXPECT_FLOAT_EQ(ai->Timeleft, waited);
    EXPECT_FLOAT_EQ(glm::length(man->position() - at), 0.0f);
}

// The direction to the hero is zero here, which must not reach a normalize and spread NaN. After
// 30 degrees of turn, a rotation reset to identity would give a dot product of about 0.966 and
// fail.
TEST_F(Gunman, AHeroStandingOnHimKeepsHisRotation) {
    build(Vec3(40, 0, 0));
    man->set_rotation(quat_from_euler_degrees(Vec3(0, 30, 0)));
    const Quat before = man->rotation();
    the_hero->set_position(man->position());
    ai->threat = true;
    ai->detected = true;
    frames(3);
    EXPECT_EQ(pose(), "isShoot");
    EXPECT_TRUE(finite(man->rotation()));
    EXPECT_NEAR(glm::dot(man->rotation(), before), 1.0f, 1e-5f);
}

TEST_F(Gunman, ShootingTurnsHimTowardTheHero) {
    build(Vec3(40, 0, 0));
    the_hero->set_position(man->position() + Vec3(0, 0, -5));  // behind him
    ai->threat = true;
    ai->detected = true;
    run(4.0);
    // A dot product of 0.99 means within about 8 degrees of facing the hero. The turn is a half
    // circle, so it gets four seconds.
    EXPECT_GT(glm::dot(man->forward(), Vec3(0, 0, -1)), 0.99f);
}

// Indices wrap in both directions among the three points, each known by its own x. 7 gives 1, and
// -1 gives 2. INT_MIN % 3 is -2 in C++, which wraps to 1, so B is used and the next index is 2.
struct IndexCase {
    int index;
    float x;  // of the walk point he is sent to
    int next;
};

TEST_F(Gunman, AnyWalkPointIndexNamesAWalkPoint) {
    const IndexCase cases[] = {{0, -6, 1}, {2, 6, 0}, {7, 0, 2}, {-1, 6, 0}, {INT_MIN, 0, 2}};
    build(Vec3(40, 0, 0));
    GameObject& a = object("A", Vec3(-6, 0, 0));
    GameObject& b = object("B", Vec3(0, 0, 6));
    GameObject& c = object("C", Vec3(6, 0, 0));
    ai->WalkPoints = {ObjectRef(&a), ObjectRef(&b), ObjectRef(&c)};
    for (const IndexCase& k : cases) {
        SCOPED_TRACE(k.index);
        ai->WalkDestinationPoints = k.index;
        ai->GoToNextWalkingPoint();
        ASSERT_TRUE(agent->destination().has_value());
        EXPECT_NEAR(agent->destination()->x, k.x, 0.5f);
        EXPECT_EQ(ai->WalkDestinationPoints, k.next);
    }
    // An empty list has no length to wrap by, so the call has to leave the index alone.
    ai->WalkPoints.clear();
    ai->WalkDestinationPoints = 5;
    ai->GoToNextWalkingPoint();
    EXPECT_EQ(ai->WalkDestinationPoints, 5);
}

TEST_F(Gunman, MissingPartsAndRemovedReferencesAreSkipped) {
    build(Vec3(5, 0, 0));
    GameObject& gone = object("Gone", Vec3(3, 0, 3));
    // Taken while the object is alive, so that after the removal it is a reference to something
    // gone, a different case from the empty ObjectRef() in the colliders list below.
    const ObjectRef gone_ref(&gone);
    world.destroy_immediate(&gone);
    GameObject& a = object("A", Vec3(-6, 0, 0));
    ai->WalkPoints = {gone_ref, ObjectRef(&a)};
    ai->colliders = {ObjectRef(), gone_ref, ObjectRef(hitbox)};
    ai->GoToNextWalkingPoint();  // a removed walk point sends him nowhere but counts as passed
    EXPECT_EQ(ai->WalkDestinationPoints, 1);
    ai->GoToNextWalkingPoint();
    ASSERT_TRUE(agent->destination().has_value());
    EXPECT_NEAR(agent->destination()->x, -6.0f, 0.5f);
    // The empty and the removed entry come before the hitbox, so its being switched off shows that
    // the loop passes over them and does not stop there.
    ai->Damage(100);
    EXPECT_EQ(deaths->calls, 1);
    EXPECT_FALSE(hitbox->active_self());

    // A gunman without animator, agent or spawn point: hits, shots and steps do nothing harmful.
    GameObject& bare = object("Bare", Vec3(-10, 0, -10));
    auto* lone = bare.add_component<game::ShootingAI>();
    lone->Health = 20;
    frames(1);
    lone->threat = true;
    lone->detected = true;
    lone->instBullet();
    lone->playHowlSound();
    lone->Damage(5);
    frames(3);
    lone->Damage(50);
    EXPECT_TRUE(lone->is_dead());
    // Without a spawn point instBullet() must make nothing, rather than leave a bullet at some
    // default place.
    EXPECT_EQ(world.find("/Bullet"), nullptr);
}

// Arrival has to be judged by the end of the path. Measured to the point itself, on top at height
// 3, he would stand at the block's foot without ever starting his wait, and the index would stay
// at 1.
TEST_F(Gunman, AnUnreachableWalkPointEndsItsWaitAtTheNearestReachablePlace) {
    build(Vec3(40, 0, 0));
    // A walk point on a tall block the agent cannot climb: the path ends at the block's foot.
    GameObject& block = object("Block", Vec3(0, 1.5f, 8));
    block.add_component<box_collider>()->set_size(Vec3(4, 3, 4));
    block.add_component<nav_obstacle>()->size = Vec3(4, 3, 4);
    // Lets the obstacle take effect before a path is asked for.
    frames(2);
    GameObject& top = object("Top", Vec3(0, 3, 8));
    GameObject& back = object("Back", Vec3(0, 0, -6));
    ai->WalkPoints = {ObjectRef(&top), ObjectRef(&back)};
    ai->threat = true;
    run(5.1);  // the first wait at the start
    ASSERT_EQ(ai->WalkDestinationPoints, 1);
    run(15.0);  // walks to the block's foot, waits there and turns back
    EXPECT_EQ(ai->WalkDestinationPoints, 0);
    ASSERT_TRUE(agent->destination().has_value());
    EXPECT_NEAR(agent->destination()->z, -6.0f, 0.5f);
}

TEST_F(Gunman, TheMuzzleAimsAtTheHerosHipsAfterTheAnimation) {
    build(Vec3(6, 0, 4));
    frames(1);
    GameObject& muzzle = *ai->bulletSpawnPoint.get();
    const Vec3 want = glm::normalize(the_hero->children().front()->position() - muzzle.position());
    // 0.999 allows an error of about 2.6 degrees.
    EXPECT_GT(glm::dot(muzzle.forward(), want), 0.999f);
}

TEST_F(Gunman, BulletsFlyOutAndAreRemovedAtAWallOrWhenTheirTimeIsUp) {
    build(Vec3(0, 0, 30));  // straight ahead, far off
    ai->instBullet();
    GameObject* shot = world.find("/Bullet");
    ASSERT_NE(shot, nullptr);
    // The reference reads as null once the bullet is removed, where the raw pointer would dangle.
    const ObjectRef first(shot);
    run(1.0);
    ASSERT_TRUE(first.get());
    EXPECT_GT(first->position().z, 15.0f);
    run(1.1);
    EXPECT_FALSE(first.get());  // two seconds of flight at most

    wall(Vec3(0, 1, 6), Vec3(4, 3, 0.5f));
    frames(2);
    ai->instBullet();
    const ObjectRef second(world.find("/Bullet"));
    ASSERT_TRUE(second.get());
    // The wall's near face is about 5 units from the muzzle, and a bullet covers over 14 in its
    // first second. Half a second is enough to reach it and far short of the two second lifetime,
    // so the wall is what removes the bullet.
    run(0.5);
    EXPECT_FALSE(second.get());
}

}  // namespace
}  // namespace ranged_test
