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
