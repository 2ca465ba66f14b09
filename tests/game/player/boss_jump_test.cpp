/*
 * Runs a small boss fight to test DURAROZOD_jump, which looks at the boss's health at whole
 * seconds and, once it has dropped below a limit, hands the play world over to a cut scene. SetUp
 * builds and wires the scene, then notes the clock in `started`, and until_check() counts seconds
 * from that mark. The tests change the boss, the rage bar or the recharge between two checks and
 * then look at what was switched on, off or reset. The play world comes back when the timeline
 * ends, so a test that waits too long sees the HUD on again.
 */
#include "combat_world.hpp"
#include "engine/controls/virtual_button.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/ui.hpp"
#include "game/enemies/EnemyAI.hpp"
#include "game/player/DURAROZOD_jump.hpp"
#include "game/player/PlayerManager.hpp"
#include "game/player/PowerButton.hpp"

namespace combat_test {
namespace {

using game::EnemyAI;

// A boss fight laid out as a level would: the play world (boss, other enemies, hero, camera, HUD
// with the rage bar and a virtual button) and the cut scene with its timeline, whose end reverts.
struct BossJump : Game {
    GameObject* fight = nullptr;
    game::DURAROZOD_jump* jump = nullptr;
    EnemyAI* boss = nullptr;
    // GamePlay, Enemies, Hero, HUD and the camera are separate roots, so switching one off does
    // not reach the others. Each one has to be hidden and brought back by itself.
    GameObject* gameplay = nullptr;
    GameObject* enemies = nullptr;
    GameObject* hero = nullptr;
    GameObject* hud = nullptr;
    GameObject* cutscene = nullptr;
    GameObject* cam = nullptr;
    slider* bar = nullptr;
    game::PlayerManager* manager = nullptr;
    game::PowerButton* recharge = nullptr;
    virtual_button* button = nullptr;
    timeline_player* timeline = nullptr;
    double started = 0;

    void SetUp() override {
        Game::SetUp();
        gameplay = &object("GamePlay");
        enemies = &object("Enemies");
        GameObject& b = object("Boss", Vec3(3, 0, 3), enemies);
        boss = b.add_component<EnemyAI>();
        boss->health = 100;
        // The boss starts at 100, twice minHealthForJump, so no check hands over until a test
        // lowers its health.
        boss->set_enabled(false);  // standing still: only its numbers matter here
        hero = &object("Hero");
        auto* hero_anim = hero->add_component<animator>();
        hero_anim->controller = AssetRef{"anim/thug"};
        cam = &object("MainCamera", Vec3(0, 2, -5));
        cam->add_component<camera>();
        hud = &object("HUD");
        GameObject& rage = object("RageBar", Vec3(0), hud);
        bar = rage.add_component<slider>();
        // The bar starts full at 60. Tests that look for a refill must first lower it or mark the
        // power as not full.
        bar->max = 60;
        bar->value = 60;
        recharge = rage.add_component<game::PowerButton>();
        recharge->slider = bar;
        recharge->startTime = 0;
        recharge->endTime = 60;
        recharge->seconds = 10;
        GameObject& managers = object("Managers");
        manager = managers.add_component<game::PlayerManager>();
        manager->powerButton = recharge;
        recharge->playerManager = manager;
        button = object("CutSceneButton", Vec3(0), hud).add_component<virtual_button>();
        button->button = "cutscene";
        cutscene = &object("Cutscene");
        object("Camera", Vec3(0), cutscene);
        // Off from the start, so finding it active later shows that the hand-over switched it on.
        cutscene->set_active(false);
        object("EnemyPoint", Vec3(-8, 0, 12));
        object("Point1", Vec3(1, 0, 1));
        object("Point2", Vec3(2, 0, 2));
        object("Point1New", Vec3(20, 0, 1));
        object("Point2New", Vec3(20, 0, 2));
        GameObject& director = object("Director");
        timeline = director.add_component<timeline_player>();
        timeline->timeline = AssetRef{"timelines/boss_jump"};

        fight = &object("BossFight");
        jump = fight->add_component<game::DURAROZOD_jump>();
        jump->JumpCutScene = timeline;
        jump->enemyAI = boss;
        jump->minHealthForJump = 50;
        jump->cutsceneObject = ObjectRef(cutscene);
        jump->GamePlayObjects = ObjectRef(gameplay);
        jump->enemies = ObjectRef(enemies);
        jump->player = ObjectRef(hero);
        jump->hud = ObjectRef(hud);
        jump->enemyPoint = ObjectRef(world.find("/EnemyPoint"));
        jump->point1 = ObjectRef(world.find("/Point1"));
        jump->point2 = ObjectRef(world.find("/Point2"));
        jump->point1New = ObjectRef(world.find("/Point1New"));
        jump->point2New = ObjectRef(world.find("/Point2New"));
        jump->playerManager = manager;
        jump->slider = bar;
        jump->animatorPlayer = hero_anim;
        jump->buttonHandler = button;
        jump->mainCam = cam->get_component<camera>();
        frames(1);
        // Read after one frame has run. All later waits are measured from this mark, not from the
        // start of the world's clock.
        started = now();
        // Held down beforehand, so that the release made by the hand-over can be seen.
        button->set_down();
    }
    // Runs up to just after the check at `second` seconds from the start.
    void until_check(int second) {
        while (now() < started + second + 0.01) frames(1);
    }
    // True only while the cut scene runs, because the HUD returns at its end. A hand-over that has
    // already finished also reads as false here.
    bool handed_over() const { return !hud->active_self(); }
};

TEST_F(BossJump, HealthAtTheThresholdIsNotEnoughAndBelowItHandsOverAtTheNextWholeSecond) {
    boss->health = 50;
    until_check(1);
    until_check(2);
    EXPECT_FALSE(handed_over());
    EXPECT_FALSE(jump->once);
    while (now() < started + 2.5) frames(1);
    boss->health = 49;
    frames(1);
    EXPECT_FALSE(handed_over());
    until_check(3);
    EXPECT_TRUE(handed_over());
    EXPECT_TRUE(jump->once);
}

// Whatever the hand-over should reset is first given another value, such as Attack instead of
// Patrol or 12 instead of 60 on the bar, so a default cannot pass for a reset. isDie is not set
// here, because a boss at health 0 with isDie set gets no hand-over, as a later test shows.
TEST_F(BossJump, TheHandOverResetsTheBossHidesThePlayWorldAndPlaysTheCutScene) {
    boss->health = 10;
    boss->isPlayerDetect = true;
    boss->enemyAIState = EnemyAI::EnemyAIState::Attack;
    boss->isHit = boss->detectOnce = boss->isHitByPower = boss->attackDelay = true;
    manager->isPowerFull = false;
    bar->set_value(12);
    until_check(1);
    EXPECT_FALSE(cam->active_self());
    EXPECT_FALSE(hud->active_self());
    EXPECT_FALSE(enemies->active_self());
    EXPECT_FALSE(gameplay->active_self());
    EXPECT_FALSE(hero->active_self());
    EXPECT_TRUE(cutscene->active_self());
    EXPECT_TRUE(timeline->is_playing());
    EXPECT_FALSE(button->is_pressed());
    EXPECT_FALSE(boss->isPlayerDetect);
    EXPECT_EQ(boss->enemyAIState, EnemyAI::EnemyAIState::Patrol);
    EXPECT_EQ(boss->game_object().position(), Vec3(-8, 0, 12));
    EXPECT_FALSE(boss->isHit || boss->isDie || boss->detectOnce || boss->isHitByPower || boss->attackDelay);
    EXPECT_FLOAT_EQ(boss->navWalkSpeed, 4);
    EXPECT_FLOAT_EQ(boss->navRunSpeed, 8);
    EXPECT_TRUE(manager->isPowerFull);
    EXPECT_FLOAT_EQ(bar->value, 60);
    EXPECT_TRUE(hero->get_component<animator>()->get_bool("IsGrounded"));
    // The two points are moved to where Point1New and Point2New stand. Both pairs differ only in
    // x, 1 and 2 against 20.
    EXPECT_EQ(world.find("/Point1")->position(), Vec3(20, 0, 1));
    EXPECT_EQ(world.find("/Point2")->position(), Vec3(20, 0, 2));

    // The cut scene's end gives the play world back.
    run(2.1);
    EXPECT_TRUE(cam->active_self());
    EXPECT_TRUE(hud->active_self());
    EXPECT_TRUE(enemies->active_self());
    EXPECT_TRUE(gameplay->active_self());
    EXPECT_TRUE(hero->active_self());
    // The test has not pressed it again: the return from the cut scene does that.
    EXPECT_TRUE(button->is_pressed());
}

TEST_F(BossJump, ItHandsOverOnceOnly) {
    boss->health = 10;
    until_check(1);
    ASSERT_TRUE(handed_over());
    run(2.5);
    // This must be false before going on, or the checks below would still be looking at the first
    // cut scene.
    ASSERT_FALSE(handed_over());
    boss->health = 5;
    // A second witness beside the HUD. Another hand-over would put the boss back to Patrol, and
    // that would show even if the HUD were already on again.
    boss->enemyAIState = EnemyAI::EnemyAIState::Attack;
    until_check(5);
    EXPECT_FALSE(handed_over());
    EXPECT_EQ(boss->enemyAIState, EnemyAI::EnemyAIState::Attack);
}

TEST_F(BossJump, ABossKilledOutrightBetweenTwoChecksIsLeftDead) {
    until_check(1);
    // A monster boss dies in place; a plain one is destroyed.
    boss->health = 0;
    // Health 0 is below the limit of 50, so by health alone this boss would qualify. With isDie
    // set it must be left as it is.
    boss->isDie = true;
    until_check(2);
    EXPECT_FALSE(handed_over());
    EXPECT_TRUE(boss->isDie);
    // From here `boss` must not be read any more. The check at 3 seconds runs while the jump's
    // enemyAI refers to a destroyed object.
    world.destroy(&boss->game_object());
    until_check(3);
    EXPECT_FALSE(handed_over());
    EXPECT_FALSE(jump->once);
}

TEST_F(BossJump, TheRefilledRageStandsAgainstARechargeAlreadyRunning) {
    manager->isPowerFull = false;
    // The recharge is already running when the hand-over fills the bar. The two runs reach about
    // 12 seconds after this call, past the recharge's `seconds` of 10, so a late write by it would
    // show in the second pair of checks.
    recharge->startFunc();
    boss->health = 10;
    until_check(1);
    ASSERT_TRUE(handed_over());
    run(3);
    EXPECT_FLOAT_EQ(bar->value, 60);
    EXPECT_TRUE(manager->isPowerFull);
    run(8);
    EXPECT_FLOAT_EQ(bar->value, 60);
    EXPECT_TRUE(manager->isPowerFull);
}

}  // namespace
}  // namespace combat_test
