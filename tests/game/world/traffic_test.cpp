// Vehicles on their routes: counting waypoints and laps, turning wheels, the jam setting, and
// vehicles that cannot drive.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/nav/nav_agent.hpp"
#include "game/common/saved_prefs.hpp"
#include "game/world/TrafficController.hpp"
#include "game/world/TrafficControllerSystem.hpp"
#include "game/world/TrafficeJamSetting.hpp"
#include "world_harness.hpp"

namespace {

using namespace engine;
using world_test::WorldHarness;

struct Traffic : WorldHarness {
    void SetUp() override { load("Roads"); }

    struct Car {
        GameObject* body;
        game::TrafficController* tc;
        std::vector<GameObject*> wheels;
    };
    // A car at `at` with a route through `route` and `wheel_count` wheels.
    Car car(Vec3 at, std::vector<Vec3> route, int wheel_count = 4, bool agent = true, bool jam = false) {
        Car c;
        c.body = dormant("Car", at);
        for (std::size_t i = 0; i < route.size(); ++i) {
            GameObject* wp = live("Waypoint" + std::to_string(i), route[i]);
            waypoints.push_back(wp);
        }
        nav_agent* a = agent ? c.body->add_component<nav_agent>() : nullptr;
        c.tc = c.body->add_component<game::TrafficController>();
        if (a) {
            a->speed = 0;  // the tests place the cars themselves
            c.tc->nav = Handle<nav_agent>(a);
        }
        for (std::size_t i = waypoints.size() - route.size(); i < waypoints.size(); ++i)
            c.tc->waypointsContainer.emplace_back(waypoints[i]);
        for (int k = 0; k < wheel_count; ++k) {
            GameObject* wheel = dormant("Wheel" + std::to_string(k),
                                        Vec3(k < 2 ? -1 : 1, 0.4f, k % 2 ? -1.5f : 1.5f), c.body);
            c.wheels.push_back(wheel);
            c.tc->wheels.emplace_back(wheel);
        }
        c.tc->nextWaypointPassRadius = 2;
        c.tc->isTrafficJam = jam;
        wake(c.body);
        return c;
    }
    std::vector<GameObject*> waypoints;
};

// Angle of a wheel about its own X axis, in degrees 0..360.
float wheel_angle(GameObject* wheel) {
    const Quat q = wheel->local_rotation();
    const float a = glm::degrees(2.0f * std::atan2(q.x, q.w));
    return std::fmod(a + 720.0f, 360.0f);
}

bool turned(const Traffic::Car& c) {
    for (GameObject* w : c.wheels)
        if (std::abs(wheel_angle(w)) > 1e-3f && std::abs(wheel_angle(w) - 360.0f) > 1e-3f) return true;
    return false;
}

// One waypoint: every frame within the radius counts a waypoint and a lap, back to index 0; a
// waypoint straight above or below counts as reached.
TEST_F(Traffic, OneWaypointRouteLapsEveryFrameWithinRadius) {
    struct Case {
        Vec3 waypoint;
        bool reached;
    };
    const Case cases[] = {{{0, 0, 0}, true},    {{0, 30, 0}, true}, {{0, -12, 0}, true},
                          {{1.5f, 0, 1}, true}, {{2, 0, 0}, false}, {{0, 0, 5}, false}};
    float x = -40;
    for (const auto& c : cases) {
        Car v = car({x, 0, -40}, {Vec3(x, 0, -40) + c.waypoint});
        frames(3);
        EXPECT_EQ(v.tc->currentWaypoint, 0);
        EXPECT_EQ(v.tc->lap, c.reached ? 3 : 0) << c.waypoint.x << " " << c.waypoint.y << " " << c.waypoint.z;
        EXPECT_EQ(v.tc->totalWaypointPassed, c.reached ? 3 : 0);
        x += 8;
    }
}

// The route is driven in order and wraps into a new lap; the offset is measured in the vehicle's
// own space, so its scale counts.
TEST_F(Traffic, DrivesTheRouteInOrderAndCountsLaps) {
    Car v = car({0, 0, 0}, {{0, 0, 0}, {20, 0, 0}, {20, 0, 20}});
    frames(1);
    EXPECT_EQ(v.tc->currentWaypoint, 1);
    frames(2);
    EXPECT_EQ(v.tc->currentWaypoint, 1);  // waypoint 1 is 20 away
    v.body->set_position({19, 0, 0.5f});
    frames(1);
    EXPECT_EQ(v.tc->currentWaypoint, 2);
    v.body->set_position({20, 3, 19});
    frames(1);
    EXPECT_EQ(v.tc->currentWaypoint, 0);
    EXPECT_EQ(v.tc->lap, 1);
    EXPECT_EQ(v.tc->totalWaypointPassed, 3);
    auto* agent = v.body->get_component<nav_agent>();
    frames(1);
    ASSERT_TRUE(agent->destination().has_value());
    EXPECT_NEAR(agent->destination()->x, 0, 0.5f);
    EXPECT_NEAR(agent->destination()->z, 0, 0.5f);

    v.body->set_position({5, 0, 0});
    v.body->set_local_scale({4, 4, 4});  // 5 m is 1.25 in its own space
    frames(1);
    EXPECT_EQ(v.tc->currentWaypoint, 1);
}

// An agent switched off (a car the hero carries) refuses its waypoint; it is offered again every
// resend_passes passes, so the agent switched back on has it within that many frames.
TEST_F(Traffic, ARefusedWaypointIsOfferedAgainUntilTaken) {
    Car v = car({0, 0, 0}, {{0, 0, 0}, {20, 0, 0}});
    auto* agent = v.body->get_component<nav_agent>();
    agent->set_enabled(false);
    frames(3);
    EXPECT_FALSE(agent->destination().has_value());
    agent->set_enabled(true);
    frames(1);
    EXPECT_FALSE(agent->destination().has_value());  // not offered again on every pass
    frames(static_cast<int>(game::TrafficControllerSystem::resend_passes));
    ASSERT_TRUE(agent->destination().has_value());
    EXPECT_NEAR(agent->destination()->x, 20, 0.5f);
}

// 60 turns a second: a frame of 1/30 s turns each wheel 720 degrees, a whole number of turns.
TEST_F(Traffic, WheelsTurnSixtyTimesASecond) {
    struct Case {
        double dt;
        float visible;  // the turn left over after whole turns
    };
    const Case cases[] = {{1.0 / 30, 0}, {1.0 / 60, 0}, {1.0 / 40, 180}, {1.0 / 50, 72}, {1.0 / 45, 120}};
    EXPECT_FLOAT_EQ(game::TrafficControllerSystem::wheel_degrees_per_second / 30.0f, 720.0f);
    for (const auto& c : cases) {
        Car v = car({0, 0, 30}, {{0, 0, -30}});
        rt.set_dt(c.dt);
        frames(1);
        for (GameObject* w : v.wheels) {
            const float a = wheel_angle(w);
            EXPECT_NEAR(std::min(std::abs(a - c.visible), 360.0f - std::abs(a - c.visible)), 0.0f, 0.05f)
                << c.dt << " got " << a;
        }
        const float degrees =
            game::TrafficControllerSystem::wheel_degrees_per_second * static_cast<float>(c.dt);
        EXPECT_NEAR(std::fmod(degrees, 360.0f), c.visible, 0.05f);
        w.destroy_immediate(v.body);
    }
}

// The pass stops at the first jammed vehicle: those listed before it drive, it and every one
// after it stand.
TEST_F(Traffic, AJamStopsThePassAtThatVehicle) {
    rt.set_dt(1.0 / 40);
    Car first = car({-20, 0, 0}, {{-20, 0, 0}});
    Car jammed = car({0, 0, 0}, {{0, 0, 0}}, 4, true, true);
    Car after = car({20, 0, 0}, {{20, 0, 0}});
    frames(1);
    EXPECT_TRUE(turned(first));
    EXPECT_EQ(first.tc->lap, 1);
    EXPECT_FALSE(turned(jammed));
    EXPECT_EQ(jammed.tc->lap, 0);
    EXPECT_FALSE(turned(after));
    EXPECT_EQ(after.tc->lap, 0);
    // The jammed vehicle leaves the pass: the one after it drives.
    w.destroy_immediate(jammed.body);
    frames(1);
    EXPECT_EQ(after.tc->lap, 1);
}

// "isTrafficJam" at 1 jams every vehicle at level start; 0 or no value leaves them driving.
TEST_F(Traffic, JamSettingAtLevelStart) {
    struct Case {
        std::optional<int> setting;
        bool driving;
    };
    const Case cases[] = {{1, false}, {0, true}, {std::nullopt, true}, {5, false}, {-1, true}};
    rt.set_dt(1.0 / 40);
    for (const auto& c : cases) {
        rt.prefs().delete_all();
        if (c.setting) rt.prefs().set_int(game::keys::isTrafficJam, *c.setting);
        Car a = car({-10, 0, 10}, {{-10, 0, 10}});
        Car b = car({10, 0, 10}, {{10, 0, 10}});
        GameObject* s = dormant("Setting");
        auto* setting = s->add_component<game::TrafficeJamSetting>();
        wake(s);
        frames(1);
        EXPECT_EQ(turned(a), c.driving);
        EXPECT_EQ(turned(b), c.driving);
        EXPECT_EQ(a.tc->lap > 0, c.driving);
        EXPECT_EQ(b.tc->isTrafficJam, !c.driving);
        EXPECT_EQ(setting->trafficController.size(), c.driving ? 0u : 2u);
        w.destroy_immediate(a.body);
        w.destroy_immediate(b.body);
        w.destroy_immediate(s);
    }
}

TEST_F(Traffic, SetTrafficStoresTheSetting) {
    GameObject* s = live("Setting");
    auto* setting = s->add_component<game::TrafficeJamSetting>();
    for (int v : {1, 0, 7}) {
        setting->setTraffic(v);
        EXPECT_EQ(rt.prefs().get_int(game::keys::isTrafficJam, -99), v);
    }
}

// A vehicle without waypoints, wheels or agent is reported once and stands; the pass goes on
// with the vehicles after it.
TEST_F(Traffic, VehiclesThatCannotDriveAreReportedOnceAndStand) {
    rt.set_dt(1.0 / 40);
    Car no_route = car({-30, 0, 0}, {});
    Car three_wheels = car({-20, 0, 0}, {{-20, 0, 0}}, 3);
    Car no_agent = car({-10, 0, 0}, {{-10, 0, 0}}, 4, false);
    Car gone_waypoint = car({0, 0, 0}, {{0, 0, 0}, {5, 0, 0}});
    w.destroy_immediate(waypoints.back());
    gone_waypoint.tc->changed();
    Car fine = car({10, 0, 0}, {{10, 0, 0}});
    frames(3);
    for (const Car* c : {&no_route, &three_wheels, &no_agent, &gone_waypoint}) {
        EXPECT_EQ(c->tc->lap, 0);
        EXPECT_FALSE(turned(*c));
    }
    EXPECT_EQ(fine.tc->lap, 3);
    EXPECT_TRUE(turned(fine));
    EXPECT_EQ(log_count("has no waypoints; the vehicle stays where it is"), 1u);
    EXPECT_EQ(log_count("has fewer than four wheels"), 1u);
    EXPECT_EQ(log_count("has no navigation agent"), 1u);
    EXPECT_EQ(log_count("has a waypoint that does not exist"), 1u);
    no_route.body->set_active(false);
    no_route.body->set_active(true);
    frames(1);
    EXPECT_EQ(log_count("has no waypoints"), 1u);
}

}  // namespace
