// The city's traffic drives through whatever stands in its lanes, so what a level sets in the
// street must keep out of them: the cut scenes' cameras and actors (a car passing through the
// camera fills the picture), the line between them (a car between the two hides the scene), and
// level 4's parked cars that the hero lifts (the traffic would drive through them). The lanes are
// the routes of every vehicle in the world, the city's and the level's own, read from the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/timeline_player.hpp"
#include "engine/physics/primitive_colliders.hpp"
#include "game/session/RevertToGame.hpp"
#include "game/world/TrafficController.hpp"
#include "tests/support/shipped_game.hpp"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

constexpr float car_half_width = 0.95f;  // the city car's collider is 1.9 m wide

struct Segment {
    Vec2 a, b;
};

// Every vehicle's closed route, once each, on the ground plane (x, z).
std::vector<Segment> lanes(engine::World& world) {
    std::vector<Segment> out;
    std::set<const GameObject*> routes;
    for (engine::Component* c : world.components_of<game::TrafficController>()) {
        const auto& points = static_cast<game::TrafficController*>(c)->waypointsContainer;
        if (points.size() < 2 || !points.front().get() || !routes.insert(points.front().get()).second)
            continue;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const GameObject* p = points[i].get();
            const GameObject* q = points[(i + 1) % points.size()].get();
            if (!p || !q) continue;
            out.push_back({Vec2(p->position().x, p->position().z), Vec2(q->position().x, q->position().z)});
        }
    }
    return out;
}

float distance_to(const Segment& s, Vec2 p) {
    const Vec2 d = s.b - s.a;
    const float len2 = glm::dot(d, d);
    const float t = len2 > 0 ? std::clamp(glm::dot(p - s.a, d) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (s.a + d * t));
}

float distance_to_lanes(const std::vector<Segment>& lanes, Vec2 p) {
    float best = 1e9f;
    for (const Segment& s : lanes) best = std::min(best, distance_to(s, p));
    return best;
}

Vec2 ground(Vec3 p) {
    return Vec2(p.x, p.z);
}

class LaneClearance : public testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(game_.start(1.0 / 20));
        ASSERT_NO_FATAL_FAILURE(game_.start_level(GetParam()));
        lanes_ = lanes(world());
        ASSERT_GT(lanes_.size(), 100u) << "the city's routes";
    }
    engine::World& world() { return game_.rt->world(); }
    engine::timeline_player& timeline(const char* path) {
        GameObject* o = world().find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o->get_component<engine::timeline_player>();
    }

    // Plays a cut scene to its end and checks its camera, its actors and the lines between them
    // on every frame: the camera keeps `camera_clearance` from a lane's middle (a passing car's
    // side is then 2 m away), actors and sight lines keep clear of a car's width.
    void watch(engine::timeline_player& cut, const char* actors, const char* which) {
        SCOPED_TRACE(which);
        const GameObject* camera = world().find("/CutScenes/CutCamera");
        const GameObject* cast = world().find(std::string("/CutScenes/Actors/") + actors);
        ASSERT_TRUE(camera && cast);
        constexpr float camera_clearance = 3.0f, actor_clearance = car_half_width + 0.45f;
        int frames = 0, seen = 0, actors_seen = 0;
        for (; frames < 20 * 60 && cut.is_playing(); ++frames) {
            game_.rt->step();
            if (!camera->active_in_hierarchy()) continue;
            ++seen;
            const Vec2 eye = ground(camera->position());
            EXPECT_GE(distance_to_lanes(lanes_, eye), camera_clearance)
                << "the camera at " << eye.x << ", " << eye.y << " (" << cut.time() << " s)";
            for (const GameObject* actor : cast->children()) {
                if (!actor->active_in_hierarchy()) continue;
                ++actors_seen;
                const Vec2 at = ground(actor->position());
                for (int k = 0; k <= 20; ++k) {
                    const Vec2 p = eye + (at - eye) * (float(k) / 20.0f);
                    const float clear = distance_to_lanes(lanes_, p);
                    ASSERT_GE(clear, actor_clearance)
                        << (k == 20 ? "" : "the line from the camera to ") << actor->name() << " at " << p.x
                        << ", " << p.y << " (" << cut.time() << " s)";
                }
            }
            if (HasFailure()) return;
        }
        EXPECT_GT(seen, 20) << "the cut scene's camera hardly showed";
        EXPECT_GT(actors_seen, seen) << "its actors hardly showed";
        EXPECT_FALSE(cut.is_playing()) << "still playing after a minute";
    }

    test_support::ShippedGame game_;
    std::vector<Segment> lanes_;
};

TEST_P(LaneClearance, CutScenesAreShotOffTheLanes) {
    engine::timeline_player& opening = timeline("/Timelines/Opening");
    ASSERT_TRUE(opening.is_playing());
    watch(opening, "Opening", "opening");
    if (HasFailure()) return;
    world().find("/Session")->get_component<game::RevertToGame>()->MissionComplete();
    engine::timeline_player& ending = timeline("/Timelines/Ending");
    ASSERT_TRUE(ending.is_playing());
    watch(ending, "Ending", "ending");
}

INSTANTIATE_TEST_SUITE_P(CityLevels, LaneClearance, testing::Values(1, 2, 3, 4, 5, 6),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });

// Level 4's parked cars stand between the outer lane and the kerb: no point of their footprint
// comes within a passing car's half width of a lane's middle.
TEST(ParkedCars, StandOffTheLanes) {
    test_support::ShippedGame game;
    ASSERT_NO_FATAL_FAILURE(game.start());
    ASSERT_NO_FATAL_FAILURE(game.start_level(4));
    const std::vector<Segment> all = lanes(game.rt->world());
    int cars = 0;
    for (int i = 0; i < 8; ++i) {
        const GameObject* car = game.rt->world().find("/GamePlay/Car" + std::to_string(i));
        if (!car) continue;
        ++cars;
        const auto* box = car->get_component<engine::box_collider>();
        ASSERT_NE(box, nullptr) << car->name();
        const Vec3 half = box->size * 0.5f;
        float nearest = 1e9f;
        for (float u = -1; u <= 1.001f; u += 0.1f)
            for (float v = -1; v <= 1.001f; v += 0.05f) {
                const Vec3 local = box->center + Vec3(half.x * u, 0, half.z * v);
                nearest = std::min(nearest, distance_to_lanes(all, ground(car->transform_point(local))));
            }
        EXPECT_GT(nearest, car_half_width)
            << car->name() << " comes " << nearest << " m from a lane's middle";
    }
    EXPECT_EQ(cars, 3);
}

}  // namespace
