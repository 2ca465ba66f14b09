#include "game/missions/enemy_list.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.hpp"

namespace {

// Builds a list from a pattern ('x' destroyed, 'o' alive, '-' never set), prunes it once and
// returns what is left in the same notation.
std::string prune_once(engine::World& world, const std::string& pattern) {
    std::vector<engine::ObjectRef> list;
    std::vector<engine::GameObject*> doomed;
    for (char c : pattern) {
        if (c == '-') {
            list.emplace_back();
            continue;
        }
        engine::GameObject* o = world.create_object(std::string(1, c));
        list.emplace_back(o);
        if (c == 'x') doomed.push_back(o);
    }
    for (engine::GameObject* o : doomed) world.destroy_immediate(o);
    game::prune_destroyed(list);
    std::string left;
    for (const auto& r : list) left += r ? r->name() : "x";
    return left;
}

TEST(PruneDestroyed, RemovesOnePerRunPerPassAndSkipsTheEntryThatMovedUp) {
    engine::World world;
    struct Case {
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"", ""},
        {"ooo", "ooo"},
        {"x", ""},
        {"xxx", "x"},  // the first and third go, the second slid
                       // into the first place
        {"xx", "x"},
        {"xxxx", "xx"},
        {"oxo", "oo"},
        {"xoxo", "oo"},
        {"oxxo", "oxo"},
        {"-o-", "o"},  // never-set entries count as gone
    };
    for (const Case& c : cases) EXPECT_EQ(prune_once(world, c.before), c.after) << c.before;
}

TEST(PruneDestroyed, ThreeDestroyedEnemiesTakeTwoPasses) {
    engine::World world;
    std::vector<engine::ObjectRef> list;
    for (int i = 0; i < 3; ++i) list.emplace_back(world.create_object("enemy"));
    std::vector<engine::GameObject*> objects;
    for (auto& r : list) objects.push_back(r.get());
    for (auto* o : objects) world.destroy_immediate(o);
    game::prune_destroyed(list);
    EXPECT_EQ(list.size(), 1u);
    game::prune_destroyed(list);
    EXPECT_TRUE(list.empty());
}

}  // namespace
