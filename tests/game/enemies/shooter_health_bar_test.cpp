// The gunman's health bar, made from the game's own template: full at the start, a blow's share
// shorter after each hit through his damage entry, and gone once he falls.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/ui.hpp"
#include "game/enemies/ShootingAI.hpp"
#include "tests/support/test_game.hpp"

namespace shooter_health_bar_test {

using namespace engine;

struct GunmanBar : test_support::GameTest {
    GunmanBar() : GameTest(std::string(HC_SOURCE_DIR) + "/content", "EnemyYard") {}
};

TEST_F(GunmanBar, ShowsHisShareOfHealthAndGoesWhenHeFalls) {
    GameObject* gunman = world.instantiate("Gunman", Vec3(30, 0, 30));
    ASSERT_NE(gunman, nullptr);
    frames(2);
    auto* ai = gunman->get_component<game::ShootingAI>();
    ASSERT_NE(ai, nullptr);
    GameObject* bar = gunman->find_child("HealthBar");
    ASSERT_NE(bar, nullptr);
    const slider* s = bar->get_component<slider>();
    ASSERT_NE(s, nullptr);
    const int full = ai->Health;
    ASSERT_GT(full, 15);
    EXPECT_TRUE(bar->active_in_hierarchy());
    EXPECT_FLOAT_EQ(s->value, s->max);

    ai->Damage(15);
    frames(1);
    EXPECT_NEAR(s->value, s->min + (s->max - s->min) * float(full - 15) / float(full), 1e-3f);
    EXPECT_TRUE(bar->active_in_hierarchy());

    ai->Damage(full);
    frames(1);
    EXPECT_FALSE(bar->active_in_hierarchy()) << "no empty bar hovers over the fallen gunman";
}

}  // namespace shooter_health_bar_test
