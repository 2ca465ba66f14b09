// The physics rate, the emissive flicker, the fog that follows and the spin about a point.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/material.hpp"
#include "engine/render/material_library.hpp"
#include "game/world/EmisiveColor.hpp"
#include "game/world/PhysicsUpdateRate.hpp"
#include "game/world/fogWithHero.hpp"
#include "game/world/rotate.hpp"
#include "world_harness.hpp"

namespace {

using namespace engine;
using world_test::WorldHarness;

using WorldComponents = WorldHarness;

// Each rate runs on its own component, made dormant so updatesPerSecond is set before it wakes. A
// positive rate gives a step of 1 / rate, so 50 gives 0.02 s; 0 and -30 must leave the step as it
// was.
TEST_F(WorldComponents, PhysicsRateFromUpdatesPerSecond) {
    struct Case {
        int rate;
        float step;
    };
    const float before = w.time().fixed_delta();
    const Case cases[] = {{50, 0.02f}, {60, 1.0f / 60}, {120, 1.0f / 120}, {0, before}, {-30, before}};
    for (const auto& c : cases) {
        // The step belongs to the world and outlives the component, so without this reset a
        // rejected rate would be compared with the step of the case before it.
        w.time().set_fixed_delta(before);
        GameObject* o = dormant("Rate");
        o->add_component<game::PhysicsUpdateRate>()->updatesPerSecond = c.rate;
        wake(o);
        frames(1);
        EXPECT_FLOAT_EQ(w.time().fixed_delta(), c.step) << c.rate;
        w.destroy_immediate(o);
    }
    // One message for each of the two rejected rates, 0 and -30.
    EXPECT_EQ(log_count("updatesPerSecond must be above 0"), 2u);
}

// Hue is a fraction of a full turn, so 1 comes round to the same red as 0. Hue 1/6 at value 0.5 is
// half-bright yellow, and saturation 0 gives grey whatever the hue.
TEST_F(WorldComponents, HsvColours) {
    struct Case {
        float h, s, v;
        Vec4 rgb;
    };
    const Case cases[] = {
        {0, 1, 1, {1, 0, 0, 1}},        {1.0f / 3, 1, 1, {0, 1, 0, 1}},
        {2.0f / 3, 1, 1, {0, 0, 1, 1}}, {1.0f / 6, 1, 0.5f, {0.5f, 0.5f, 0, 1}},
        {1, 1, 1, {1, 0, 0, 1}},        {0.5f, 0, 0.8f, {0.8f, 0.8f, 0.8f, 1}},
    };
    for (const auto& c : cases) {
        const Vec4 got = game::EmisiveColor::from_hsv(c.h, c.s, c.v);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.rgb[i], 1e-5f) << c.h << " " << i;
    }
}

// At game time 0 nothing is divided by zero; at 2 s the emission is at most half of full.
TEST(EmisiveColor, KeepsTheEmissionAtTimeZeroAndFadesAfter) {
    // Built here rather than by the fixture, whose SetUp has already stepped the world before a
    // test could stop its time.
    app::Runtime rt(test_support::headless_game(std::string(HC_TEST_DIR) + "/fixtures"));
    World& w = rt.world();
    w.time().set_time_scale(0);  // a level that starts paused: game time stays at 0
    ASSERT_TRUE(rt.load_first_scene("Empty"));
    AssetRef asset;
    asset.path = "materials/glow";
    Material* m = material_of(w, asset);
    ASSERT_NE(m, nullptr);
    const Vec4 before = m->emission();
    GameObject* o = w.create_object("Sign", persistent_scene, nullptr, false);
    o->add_component<game::EmisiveColor>()->mat = asset;
    w.activate({o});
    for (int i = 0; i < 3; ++i) rt.step();
    ASSERT_EQ(w.time().time(), 0.0);
    EXPECT_EQ(m->emission(), before);

    w.time().set_time_scale(1);
    while (w.time().time() < 2.0 - 1e-6) rt.step();
    // The loop's 1e-6 of slack accepts a sum of frame times just short of 2; one more frame of
    // 1/60 s would miss this tolerance.
    ASSERT_NEAR(w.time().time(), 2.0, 1e-4);
    for (int i = 0; i < 20; ++i) {
        const Vec4 e = m->emission();
        const double now = w.time().time();
        const float top = std::max({e.x, e.y, e.z});
        // The brightest channel lies between half and all of 1 / time, and w is exactly 1 / time:
        // at 2 s that is 0.25 to 0.5, with w at 0.5.
        EXPECT_LE(top, 1.0 / now + 1e-5);
        EXPECT_GE(top, 0.5 / now - 1e-5);
        EXPECT_NEAR(e.w, 1.0 / now, 1e-5);
        if (i == 0) {
            EXPECT_LE(top, 0.5f + 1e-5f);
        }
        rt.step();
    }
}

TEST_F(WorldComponents, FogKeepsOnItsTarget) {
    GameObject* hero = live("Hero", {3, 1, 4});
    GameObject* fog = dormant("Fog", {100, 100, 100});
    fog->add_component<game::fogWithHero>()->target = hero;
    wake(fog);
    frames(1);
    EXPECT_EQ(fog->position(), Vec3(3, 1, 4));
    hero->set_position({-20, 0, 7});
    frames(1);
    EXPECT_EQ(fog->position(), Vec3(-20, 0, 7));
    // With its target destroyed, the fog must stay at the last position it copied.
    w.destroy_immediate(hero);
    frames(1);
    EXPECT_EQ(fog->position(), Vec3(-20, 0, 7));
}

// The offset from the pivot turns 90 degrees about the vertical axis: (10, 0) in x and z becomes
// (0, -10), which puts the wheel at (10, 0, -10). Its height stays 0 although the pivot is at 5.
TEST_F(WorldComponents, RotatesAboutThePointPerFrame) {
    GameObject* pivot = live("Pivot", {10, 5, 0});
    GameObject* o = dormant("Wheel", {20, 0, 0});
    auto* r = o->add_component<game::rotate>();
    r->rotationPoint = pivot;
    r->rotSpeed = 90;
    wake(o);
    frames(1);
    EXPECT_NEAR(o->position().x, 10, 1e-4);
    EXPECT_NEAR(o->position().y, 0, 1e-4);
    EXPECT_NEAR(o->position().z, -10, 1e-4);
    // A turn scaled by frame time would now be six times larger than in the first frame of 1/60 s;
    // the same 90 degrees brings the wheel to x 0, z 0.
    rt.set_dt(1.0 / 10);  // per frame, whatever the frame time
    frames(1);
    EXPECT_NEAR(o->position().x, 0, 1e-4);
    EXPECT_NEAR(o->position().z, 0, 1e-4);
    const Vec3 fwd = o->forward();
    // The object turns along with its orbit: two quarter turns leave it facing backwards along z.
    EXPECT_NEAR(fwd.z, -1, 1e-4);
}

}  // namespace
