// The batched pass over the melee enemies: who is visited, and that neither a dead enemy nor a
// failing one stops the others.
#include <stdexcept>
#include <vector>

#include "enemy_world.hpp"
#include "game/enemies/EnemyAISystem.hpp"

namespace enemy_test {
namespace {

using game::EnemyAISystem;

struct Pass : Yard {
    // A patrolling enemy with no waypoints: each pass moves its smoothed input toward 0.5.
    EnemyAI& walker(const std::string& name) {
        EnemyAI& e = thug(name, Vec3(0, 0, 0));
        e.enemyAIState = State::Patrol;
        return e;
    }
};

TEST_F(Pass, AnEmptySceneIsAPassOverNothing) {
    frames(3);
    int visited = 0;
    EnemyAISystem::each_enemy(world, [&](game::Components&) { ++visited; });
    EXPECT_EQ(visited, 0);
}

TEST_F(Pass, EveryLivingEnemyIsUpdatedEveryFrame) {
    EnemyAI& a = walker("A");
    EnemyAI& b = walker("B");
    for (int i = 1; i <= 4; ++i) {
        frames(1);
        EXPECT_GT(a.InputVertical, 0.0f);
        EXPECT_FLOAT_EQ(a.InputVertical, b.InputVertical);
    }
}

TEST_F(Pass, SwitchedOffEnemiesTakeNoPart) {
    EnemyAI& on = walker("On");
    EnemyAI& hidden = walker("Hidden");
    EnemyAI& disabled = walker("Disabled");
    EnemyAI& under = walker("Under");
    GameObject& group = object("Group");
    under.game_object().set_parent(&group);
    hidden.game_object().set_active(false);
    disabled.set_enabled(false);
    group.set_active(false);
    frames(3);
    EXPECT_GT(on.InputVertical, 0.0f);
    for (EnemyAI* e : {&hidden, &disabled, &under})
        EXPECT_EQ(e->InputVertical, 0.0f) << e->game_object().name();
    // Switched on again (a wave), it joins the next pass.
    group.set_active(true);
    frames(1);
    EXPECT_GT(under.InputVertical, 0.0f);
}

TEST_F(Pass, ADeadMonsterFirstInTheOrderFreezesNobodyAfterIt) {
    EnemyAI& dead = walker("Dead");
    dead.isMonster = true;
    dead.health = 1;
    dead.isHit = true;
    EnemyAI& alive = walker("Alive");
    frames(1);
    ASSERT_TRUE(dead.isDie);
    for (int i = 0; i < 30; ++i) {
        const float before = alive.InputVertical;
        alive.health = 50 + i;
        frames(1);
        ASSERT_FLOAT_EQ(bar(dead), 0) << "frame " << i;
        ASSERT_FLOAT_EQ(bar(alive), 50.0f + i) << "frame " << i;
        ASSERT_GT(alive.InputVertical, before) << "frame " << i;
    }
}

TEST_F(Pass, AFailingEnemyIsLoggedAndSkipped) {
    EnemyAI& first = walker("First");
    EnemyAI& failing = walker("Failing");
    EnemyAI& last = walker("Last");
    frames(1);
    std::vector<std::string> stepped;
    EnemyAISystem::each_enemy(world, [&](game::Components& c) {
        if (c.enemyAI == &failing) throw std::runtime_error("no animator");
        stepped.push_back(c.transform->name());
    });
    EXPECT_EQ(stepped, (std::vector<std::string>{"First", "Last"}));
    EXPECT_EQ(world.log().count_containing("EnemyAISystem: /Failing: no animator"), 1u);
    (void)first;
    (void)last;
}

// The step measures from where the enemy stands now, however it got there: moved itself, carried
// by a parent, moved while switched off, or scaled through a parent (the pass radius is in its
// own space).
TEST_F(Pass, WaypointsAreMeasuredFromTheEnemysPresentPlacement) {
    enum class Move { itself, parent, while_off, parent_scale };
    for (const Move move : {Move::itself, Move::parent, Move::while_off, Move::parent_scale}) {
        SCOPED_TRACE(static_cast<int>(move));
        GameObject& group = object("Group", Vec3(0, 0, -20));
        EnemyAI& e = walker("Walker");
        e.game_object().set_parent(&group);
        e.game_object().set_local_position(Vec3(0));
        GameObject& point = object("Point", Vec3(10, 0, -20));
        e.waypointsContainer = {point.ref()};
        e.nextWaypointPassRadius = 2;
        frames(2);
        ASSERT_EQ(e.totalWaypointPassed, 0);
        switch (move) {
            case Move::itself:
                e.game_object().set_position(Vec3(9, 0, -20));
                break;
            case Move::parent:
                group.set_position(Vec3(9, 0, -20));
                break;
            case Move::while_off:
                e.set_enabled(false);
                frames(1);
                e.game_object().set_position(Vec3(9, 0, -20));
                e.set_enabled(true);
                break;
            case Move::parent_scale:
                group.set_local_scale(Vec3(8));
                break;  // 10 m is 1.25 for it
        }
        frames(1);
        EXPECT_EQ(e.totalWaypointPassed, 1);
        world.destroy_immediate(&group);
        world.destroy_immediate(&point);
    }
}

// The pass reads each shared point once, but an enemy's turn carries what sits on it: a waypoint
// on an enemy that turns earlier in the pass is measured where the turn left it.
TEST_F(Pass, AWaypointCarriedByAnEnemyTurningEarlierInThePassIsMeasuredWhereTheTurnLeftIt) {
    EnemyAI& first = walker("First");  // shares the waypoint, far from it
    first.game_object().set_position(Vec3(-40, 0, 0));
    EnemyAI& turner = thug("Turner", Vec3(0, 0, 0));
    turner.lookAtSpeed = 600;  // the whole turn in one frame
    hero->set_position(Vec3(3, 0, 0));
    GameObject& point = object("Point", Vec3(0), &turner.game_object());
    point.set_local_position(Vec3(0, 0, 5));  // in front of the turner: at +z now, at +x once turned
    EnemyAI& last = walker("Last");
    last.game_object().set_position(Vec3(5, 0, 0));
    for (EnemyAI* e : {&first, &last}) {
        e->waypointsContainer = {point.ref()};
        e->nextWaypointPassRadius = 1;
    }
    frames(1);
    EXPECT_GT(turner.game_object().forward().x, 0.99f);
    EXPECT_EQ(first.totalWaypointPassed, 0);
    EXPECT_EQ(last.totalWaypointPassed, 1);
}

TEST_F(Pass, AnEnemySwitchedOffByAnEarlierStepOfThePassIsNotStepped) {
    std::vector<EnemyAI*> enemies;
    for (int i = 0; i < 12; ++i) enemies.push_back(&walker("W" + std::to_string(i)));
    frames(1);
    std::vector<std::string> stepped;
    EnemyAISystem::each_enemy(world, [&](game::Components& c) {
        stepped.push_back(c.transform->name());
        // Each step switches off the enemy two after it, then the one right after it.
        if (c.enemyAI == enemies[0]) enemies[2]->game_object().set_active(false);
        if (c.enemyAI == enemies[3]) enemies[4]->set_enabled(false);
    });
    EXPECT_EQ(stepped,
              (std::vector<std::string>{"W0", "W1", "W3", "W5", "W6", "W7", "W8", "W9", "W10", "W11"}));
}

TEST_F(Pass, TheRecordIsTheEnemyAndItsOwnTransform) {
    EnemyAI& e = walker("Thug");
    frames(1);
    int visited = 0;
    EnemyAISystem::each_enemy(world, [&](game::Components& c) {
        ++visited;
        EXPECT_EQ(c.enemyAI, &e);
        EXPECT_EQ(c.transform, &e.game_object());
        EXPECT_FLOAT_EQ(c.deltaTime, world.time().delta());
    });
    EXPECT_EQ(visited, 1);
}

}  // namespace
}  // namespace enemy_test
