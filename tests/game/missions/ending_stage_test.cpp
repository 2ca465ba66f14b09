// The city levels' traffic drives its lanes without seeing anyone who has no agent, so a cut-scene
// actor standing in a lane has cars driven through him. Each city level's ending is played through
// with the city's and the level's own traffic running: no car's body ever covers the hero's double
// or the fallen enemy at his feet.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/timeline_player.hpp"
#include "game/world/TrafficController.hpp"
#include "tests/support/shipped_game.hpp"

namespace {

// A car's body seen from above, from its centre (CityCar's box), with a person's reach round it.
constexpr float kHalfWidth = 0.95f + 0.3f;
constexpr float kHalfLength = 2.15f + 0.3f;

class EndingStage : public testing::TestWithParam<int> {};

TEST_P(EndingStage, NoCarDrivesThroughTheActors) {
    test_support::ShippedGame game;
    ASSERT_NO_FATAL_FAILURE(game.start());
    ASSERT_NO_FATAL_FAILURE(game.start_level(GetParam()));
    app::Runtime& rt = *game.rt;
    engine::World& w = rt.world();
    engine::GameObject* player = w.find("/Timelines/Ending");
    ASSERT_NE(player, nullptr);
    auto& ending = *player->get_component<engine::timeline_player>();
    const std::vector<engine::Component*>& cars = w.components_of<game::TrafficController>();
    ASSERT_FALSE(cars.empty()) << "no traffic in the level";

    ending.play();
    rt.step();
    const char* actors[] = {"/CutScenes/Actors/Ending/Hero", "/CutScenes/Actors/Ending/Fallen"};
    int frames = 0;
    for (; frames < 60 * 60 && ending.is_playing(); ++frames) {
        for (const char* path : actors) {
            engine::GameObject* actor = w.find(path);
            ASSERT_NE(actor, nullptr) << path;
            ASSERT_TRUE(actor->active_in_hierarchy()) << path << " is not shown in the ending";
            for (engine::Component* c : cars) {
                engine::GameObject& car = c->game_object();
                if (!car.active_in_hierarchy()) continue;
                const engine::Vec3 at = car.inverse_transform_point(actor->position());
                ASSERT_FALSE(std::abs(at.x) < kHalfWidth && std::abs(at.z) < kHalfLength)
                    << car.name() << " drives through " << path << " " << frames * rt.dt()
                    << " s into the ending";
            }
        }
        rt.step();
    }
    EXPECT_FALSE(ending.is_playing()) << "the ending still plays after a minute";
    EXPECT_GT(frames, 60) << "the ending hardly played";
}

INSTANTIATE_TEST_SUITE_P(CityLevels, EndingStage, testing::Values(1, 2, 3, 4, 5, 6),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });

}  // namespace
