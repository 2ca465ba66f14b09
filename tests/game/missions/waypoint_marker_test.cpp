#include "engine/ui/waypoint_marker.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/core/world.hpp"
#include "engine/ui/ui.hpp"

namespace {

using engine::place_waypoint;
using engine::Vec2;

constexpr float pi = std::numbers::pi_v<float>;

TEST(PlaceWaypoint, InViewTheIconSitsOnTheTarget) {
    const auto p = place_waypoint({300, 200}, false, {800, 600}, 40);
    EXPECT_TRUE(p.on_screen);
    EXPECT_FLOAT_EQ(p.position.x, 300);
    EXPECT_FLOAT_EQ(p.position.y, 200);
}

TEST(PlaceWaypoint, OutOfViewTheArrowSitsOnTheMarginTowardTheTarget) {
    struct Case {
        Vec2 screen;
        bool behind;
        Vec2 position;
        float angle;
    };
    // 800 x 600 with a 40-pixel margin: the arrow runs on the box from (40, 40) to (760, 560),
    // centred on (400, 300).
    const Case cases[] = {
        {{2000, 300}, false, {760, 300}, 0},        // far right
        {{400, -900}, false, {400, 40}, -pi / 2},   // above
        {{20, 300}, false, {40, 300}, pi},          // inside the screen but in the margin
        {{1400, 1300}, false, {660, 560}, pi / 4},  // down-right: the bottom edge comes first
        {{600, 300}, true, {40, 300}, pi},          // behind: the projection is mirrored
        {{400, 300}, true, {400, 560}, pi / 2},     // straight behind: down
    };
    for (const Case& c : cases) {
        const auto p = place_waypoint(c.screen, c.behind, {800, 600}, 40);
        EXPECT_FALSE(p.on_screen);
        EXPECT_NEAR(p.position.x, c.position.x, 1e-3) << c.screen.x << "," << c.screen.y;
        EXPECT_NEAR(p.position.y, c.position.y, 1e-3) << c.screen.x << "," << c.screen.y;
        EXPECT_NEAR(p.arrow_angle, c.angle, 1e-5) << c.screen.x << "," << c.screen.y;
    }
}

TEST(PlaceWaypoint, AnArrowBoxTakesTheArrowButNotTheIcon) {
    // The box from (200, 100) to (600, 300), centred on (400, 200), on the same 800 x 600 screen.
    const Vec2 lo{200, 100}, hi{600, 300};
    EXPECT_TRUE(place_waypoint({700, 500}, false, {800, 600}, 40, lo, hi).on_screen)
        << "in view, outside the box: the icon stays on the target";
    struct Case {
        Vec2 screen;
        bool behind;
        Vec2 position;
    };
    const Case cases[] = {
        {{2000, 200}, false, {600, 200}},  // far right, level with the box's centre
        {{-600, 200}, false, {200, 200}},  // far left
        {{400, -900}, false, {400, 100}},  // above
        {{400, 200}, true, {400, 300}},    // straight behind: down, to the box's bottom edge
    };
    for (const Case& c : cases) {
        const auto p = place_waypoint(c.screen, c.behind, {800, 600}, 40, lo, hi);
        EXPECT_FALSE(p.on_screen);
        EXPECT_NEAR(p.position.x, c.position.x, 1e-3) << c.screen.x << "," << c.screen.y;
        EXPECT_NEAR(p.position.y, c.position.y, 1e-3) << c.screen.x << "," << c.screen.y;
    }
}

TEST(WaypointMarker, VisibleWhileShownSwitchedOnAndItsTargetLives) {
    engine::register_ui_components();
    engine::World w;
    engine::GameObject* holder = w.create_object("Marker");
    engine::GameObject* enemy = w.create_object("Enemy");
    auto* m = holder->add_component<engine::waypoint_marker>();
    EXPECT_TRUE(m->visible());
    EXPECT_EQ(m->tracked(), holder);  // no target: it marks its own object
    m->target = enemy;
    EXPECT_EQ(m->tracked(), enemy);
    m->hide();
    EXPECT_FALSE(m->visible());
    m->show();
    EXPECT_TRUE(m->visible());
    holder->set_active(false);
    EXPECT_FALSE(m->visible());
    holder->set_active(true);
    w.destroy_immediate(enemy);
    EXPECT_FALSE(m->visible());
    EXPECT_EQ(m->tracked(), nullptr);
}

}  // namespace
