// Level 4's crooks, whom the hero picks up and hurls: they move with the hero's animator but wear
// a body of their own, so that a player never takes one for the hero, and like every enemy kind
// they light up when a blow lands on them and carry a health bar that shows what the blow cost.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/runtime.hpp"
#include "engine/kit/kit.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/ui.hpp"
#include "game/session/RevertToGame.hpp"
#include "tests/support/shipped_game.hpp"

namespace crook_content {

using namespace engine;

class Crook : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(game_.start());
        ASSERT_NO_FATAL_FAILURE(game_.start_level(4, 300));
        rt_ = game_.rt.get();
    }

    static std::vector<skinned_mesh_renderer*> bodies(GameObject& o) {
        std::vector<skinned_mesh_renderer*> found;
        o.get_components_in_children(found, true);
        return found;
    }
    static float glow(GameObject& o) {
        float most = 0.0f;
        for (const skinned_mesh_renderer* r : bodies(o)) most = std::max(most, r->flash.x);
        return most;
    }

    test_support::ShippedGame game_;
    app::Runtime* rt_ = nullptr;
};

TEST_F(Crook, WearsABodyOfHisOwnNotTheHeros) {
    for (const char* path : {"/GamePlay/Enemies/Wave1/Crook3", "/GamePlay/Enemies/Wave2/Crook4",
                             "/CutScenes/Actors/Opening/Crook3"}) {
        SCOPED_TRACE(path);
        GameObject* crook = rt_->world().find(path);
        ASSERT_NE(crook, nullptr);
        const auto parts = bodies(*crook);
        EXPECT_GE(parts.size(), 3u);
        for (const skinned_mesh_renderer* r : parts) {
            EXPECT_NE(r->mesh_asset.path.find("#crook_"), std::string::npos) << r->mesh_asset.path;
            EXPECT_EQ(r->mesh_asset.path.find("#hero_"), std::string::npos) << r->mesh_asset.path;
        }
    }
}

TEST_F(Crook, ABlowLightsHimUpAndShowsOnHisHealthBar) {
    // Play begins as the opening's skip button has it, with the first wave on the street.
    rt_->world().find("/Session")->get_component<game::RevertToGame>()->RevertEverything();
    rt_->step();
    GameObject* crook = rt_->world().find("/GamePlay/Enemies/Wave1/Crook3");
    ASSERT_NE(crook, nullptr);
    ASSERT_TRUE(crook->active_in_hierarchy());
    ASSERT_EQ(glow(*crook), 0.0f);
    GameObject* fist = rt_->world().create_object("HeroFist", persistent_scene);
    fist->set_position(crook->position() + Vec3(0, 1, 1));
    Damage d;
    d.damage_value = 5;
    d.sender = ObjectRef(fist);
    apply_melee_damage(*crook, d, fist);
    float most = 0.0f;
    for (int i = 0; i < 10; ++i) {
        rt_->step();
        most = std::max(most, glow(*crook));
    }
    EXPECT_GT(most, 0.3f) << "the body lights up";
    const auto* bar = rt_->world().find("/GamePlay/Enemies/Wave1/Crook3/HealthBar");
    ASSERT_NE(bar, nullptr);
    const slider* health = bar->get_component<slider>();
    ASSERT_NE(health, nullptr);
    const ai_controller* fighter = crook->get_component<ai_controller>();
    EXPECT_LT(fighter->current_health, fighter->max_health);
    EXPECT_NEAR(health->value, fighter->current_health, 1e-3f) << "the bar over his head shows the blow";
    for (int i = 0; i < 60; ++i) rt_->step();
    EXPECT_EQ(glow(*crook), 0.0f) << "and is back to its own colours a second later";
}

}  // namespace crook_content
