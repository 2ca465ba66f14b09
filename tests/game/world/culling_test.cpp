// Buildings and lamps switched by their distance to a target, in the batched passes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/load_error.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/world/BuildingOptimization.hpp"
#include "game/world/HideBuildings.hpp"
#include "game/world/LightOptimization.hpp"
#include "game/world/LightOptimize.hpp"
#include "world_harness.hpp"

namespace {

using namespace engine;
using world_test::WorldHarness;

struct Culling : WorldHarness {
    // Stands at the origin until a test moves it, so an object's position is also its offset from
    // the target.
    GameObject* target = nullptr;
    void SetUp() override {
        WorldHarness::SetUp();
        target = live("Target");
    }
    // The object stays dormant until its renderer, target and distance are set, so the component
    // wakes with its settings complete. Passing null for the target is allowed and used below.
    mesh_renderer* building(Vec3 at, float distance, GameObject* to) {
        GameObject* o = dormant("Building", at);
        auto* r = o->add_component<mesh_renderer>();
        auto* h = o->add_component<game::HideBuildings>();
        h->meshRenderer = Handle<mesh_renderer>(r);
        h->target = to;
        h->distance = distance;
        wake(o);
        return r;
    }
    // Unlike the building, no handle to the light is set here; the component is only given its
    // distance and target.
    light* lamp(Vec3 at, float distance, GameObject* to) {
        GameObject* o = dormant("Lamp", at);
        auto* l = o->add_component<light>();
        auto* opt = o->add_component<game::LightOptimization>();
        opt->distance = distance;
        opt->target = to;
        wake(o);
        return l;
    }
};

// One position tried with both rules: a building shows while its distance is strictly below the
// limit, a lamp is lit while its distance is not above it.
struct DistanceCase {
    Vec3 at;
    float distance;
    bool building_shown;
    bool lamp_lit;
};

// Exactly at the distance a building is hidden and a lamp lit; the height counts too.
TEST_F(Culling, SwitchesByDistanceExactlyAtTheEdge) {
    // (30, 0, 40) is exactly 50 away, since 900 + 1600 = 2500, so it lands on the edge without
    // rounding. With a limit of 0 at the target itself, 0 < 0 hides the building while 0 > 0 fails
    // and the lamp stays lit. A limit of -5 turns both off, as no distance can be that small.
    const DistanceCase cases[] = {
        {{49.99f, 0, 0}, 50, true, true}, {{50, 0, 0}, 50, false, true},  {{50.01f, 0, 0}, 50, false, false},
        {{0, 0, -30}, 50, true, true},    {{30, 0, 40}, 50, false, true}, {{0, 50, 0}, 50, false, true},
        {{0, 0, 0}, 0, false, true},      {{1, 0, 0}, -5, false, false},  {{0, 0, 200}, 250, true, true},
    };
    // Objects of earlier rows stay in the world, so each later row is judged among a growing set
    // of records.
    for (const auto& c : cases) {
        mesh_renderer* r = building(c.at, c.distance, target);
        light* l = lamp(c.at, c.distance, target);
        frames(1);
        EXPECT_EQ(r->enabled(), c.building_shown)
            << c.at.x << "," << c.at.y << "," << c.at.z << " d " << c.distance;
        EXPECT_EQ(l->enabled(), c.lamp_lit)
            << c.at.x << "," << c.at.y << "," << c.at.z << " d " << c.distance;
    }
}

// The target walks past; then the culled objects move, alone and with their parent.
TEST_F(Culling, FollowsTheTargetAndMovedObjects) {
    mesh_renderer* r = building({100, 0, 0}, 50, target);
    light* l = lamp({100, 0, 0}, 50, target);
    frames(1);
    EXPECT_FALSE(r->enabled());
    EXPECT_FALSE(l->enabled());
    // The gap shrinks from 100 to 40, inside the limit of 50; the next move, to 160, makes it 60
    // on the far side.
    target->set_position({60, 0, 0});
    frames(1);
    EXPECT_TRUE(r->enabled());
    EXPECT_TRUE(l->enabled());
    target->set_position({160, 0, 0});
    frames(1);
    EXPECT_FALSE(r->enabled());
    EXPECT_FALSE(l->enabled());

    // Now the objects move and the target stays at 160, leaving a gap of 10. A position remembered
    // from waking would still give 60.
    r->game_object().set_position({150, 0, 0});
    l->game_object().set_position({150, 0, 0});
    frames(1);
    EXPECT_TRUE(r->enabled());
    EXPECT_TRUE(l->enabled());

    // The inner object starts on the target's spot and keeps the component's default distance.
    // Only its parent is moved afterwards, so the last check fails if the pass notices just an
    // object's own moves.
    GameObject* block = live("Block", {0, 0, 0});
    GameObject* inner = dormant("Inner", {160, 0, 0}, block);
    auto* ir = inner->add_component<mesh_renderer>();
    auto* ih = inner->add_component<game::HideBuildings>();
    ih->meshRenderer = Handle<mesh_renderer>(ir);
    ih->target = target;
    w.activate({inner});
    frames(1);
    EXPECT_TRUE(ir->enabled());
    block->set_position({0, 0, 500});
    frames(1);
    EXPECT_FALSE(ir->enabled());
}

// Settings changed from the console take effect; switched-off components leave the pass, and
// the others are still culled after the records are swapped about.
TEST_F(Culling, ConsoleSettingsAndMembership) {
    mesh_renderer* a = building({10, 0, 0}, 50, target);
    mesh_renderer* b = building({20, 0, 0}, 50, target);
    mesh_renderer* c = building({300, 0, 0}, 50, target);
    frames(1);
    auto* bo = w.service<game::BuildingOptimization>();
    EXPECT_EQ(bo->size(), 3u);
    auto* ha = a->get_component<game::HideBuildings>();
    // The record leaves at once, without a frame in between. It was the first one added, so the
    // two left must still match their own renderers.
    ha->set_enabled(false);
    EXPECT_EQ(bo->size(), 2u);
    // The first building is now 290 away and would be hidden if it were still culled; the second
    // is 280 away and the third 0.
    target->set_position({300, 0, 0});
    frames(1);
    EXPECT_TRUE(a->enabled());  // no longer culled: left as it was
    EXPECT_FALSE(b->enabled());
    EXPECT_TRUE(c->enabled());

    auto* hc = c->get_component<game::HideBuildings>();
    const TypeInfo& type = hc->type();
    ReadContext ctx;
    ctx.world = &w;
    // Written through the type's field reader rather than by assignment, so the component has to
    // pick up the change by that route. The third building is at distance 0 from the target, and 0
    // < 0 is false, so it hides.
    type.find_field("distance")->read(*hc, Json(0.0f), ctx);
    for (auto& fix : ctx.fixups) fix();
    frames(1);
    EXPECT_FALSE(c->enabled());

    // Deactivating the object and destroying it must each drop the record immediately, as
    // disabling the component did. The frame at the end then runs the pass with no records.
    c->game_object().set_active(false);
    EXPECT_EQ(bo->size(), 1u);
    w.destroy_immediate(&b->game_object());
    EXPECT_EQ(bo->size(), 0u);
    frames(1);
}

// A culled object without its renderer or light, or whose target is gone, changes nothing.
TEST_F(Culling, MissingRendererLightOrTarget) {
    // Close to the target, so both components have a verdict to apply but nothing to apply it to;
    // getting through the frames is the check.
    GameObject* bare = dormant("Bare", {1, 0, 0});
    bare->add_component<game::HideBuildings>()->target = target;
    bare->add_component<game::LightOptimization>()->target = target;
    wake(bare);
    GameObject* gone = live("Gone");
    // At 500 with a limit of 50 these would both switch off if the target still counted. It is
    // destroyed before any frame runs, so they keep the enabled state they began with.
    mesh_renderer* r = building({500, 0, 0}, 50, gone);
    light* l = lamp({500, 0, 0}, 50, gone);
    w.destroy_immediate(gone);
    frames(2);
    EXPECT_TRUE(r->enabled());
    EXPECT_TRUE(l->enabled());
    mesh_renderer* none = building({500, 0, 0}, 50, nullptr);
    frames(1);
    EXPECT_TRUE(none->enabled());
}

}  // namespace
