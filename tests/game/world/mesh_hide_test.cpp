// ApplyMeshHide equips and strips the grandchildren of its root, and only those.
#include <gtest/gtest.h>

#include "engine/render/mesh_renderer.hpp"
#include "game/world/ApplyMeshHide.hpp"
#include "game/world/HideBuildings.hpp"
#include "world_harness.hpp"

namespace {

using namespace engine;
using world_test::WorldHarness;

// Counts rather than looks up, so a duplicate shows; a component already marked destroyed may
// still be listed and is left out.
int hides_on(GameObject* o) {
    int n = 0;
    for (Component* c : o->components())
        if (!c->destroyed() && dynamic_cast<game::HideBuildings*>(c)) ++n;
    return n;
}

// Root → Block → Building → Window, each with a renderer, and a grandchild without one.
struct MeshHide : WorldHarness {
    GameObject* target = nullptr;
    GameObject* root = nullptr;
    GameObject* block = nullptr;
    GameObject* building = nullptr;
    GameObject* window = nullptr;
    GameObject* empty = nullptr;
    game::ApplyMeshHide* apply = nullptr;

    void SetUp() override {
        WorldHarness::SetUp();
        // Far beyond the distance of 50 that equipping gives, so whatever is culled hides on the
        // next frame and whatever is not stays shown.
        target = live("Target", {0, 0, 1000});
        root = dormant("Root");
        root->add_component<mesh_renderer>();
        block = dormant("Block", {0, 0, 0}, root);
        block->add_component<mesh_renderer>();
        building = dormant("Building", {0, 0, 0}, block);
        building->add_component<mesh_renderer>();
        window = dormant("Window", {0, 0, 0}, building);
        window->add_component<mesh_renderer>();
        empty = dormant("Empty", {0, 0, 0}, block);
        // The component sits on an object outside the tree it works on, and is woken after that
        // tree.
        GameObject* holder = dormant("Holder");
        apply = holder->add_component<game::ApplyMeshHide>();
        apply->root = root;
        apply->target = target;
        wake(root);
        wake(holder);
        frames(1);
    }
    bool shown(GameObject* o) { return o->get_component<mesh_renderer>()->enabled(); }
};

TEST_F(MeshHide, AddEquipsGrandchildrenOnlyAndTheyStartHidden) {
    // The flag is a request: the next frame carries it out and clears it, so it must be set again
    // for another run.
    apply->add = true;
    frames(1);
    EXPECT_FALSE(apply->add);
    EXPECT_EQ(hides_on(root), 0);
    EXPECT_EQ(hides_on(block), 0);
    ASSERT_EQ(hides_on(building), 1);
    EXPECT_EQ(hides_on(window), 0);
    EXPECT_EQ(hides_on(empty), 0);  // nothing to hide: skipped, not a crash
    auto* h = building->get_component<game::HideBuildings>();
    EXPECT_EQ(h->distance, 50.0f);
    EXPECT_EQ(h->target, target);
    EXPECT_EQ(h->meshRenderer.get(), building->get_component<mesh_renderer>());
    EXPECT_FALSE(shown(building));  // the target is 1000 away
    EXPECT_TRUE(shown(block));
    EXPECT_TRUE(shown(window));

    // Ten away is inside 50, so the building returns, which shows the new component is really in
    // the culling pass.
    target->set_position({0, 0, 10});
    frames(1);
    EXPECT_TRUE(shown(building));
}

TEST_F(MeshHide, SecondAddKeepsOneHideBuildings) {
    apply->add = true;
    frames(1);
    // Any value other than 50 would do: if the second run replaced or reset the component, the
    // distance would be 50 again.
    building->get_component<game::HideBuildings>()->distance = 2000;  // changed by hand
    apply->add = true;
    frames(1);
    EXPECT_EQ(hides_on(building), 1);
    EXPECT_EQ(building->get_component<game::HideBuildings>()->distance, 2000.0f);
}

TEST_F(MeshHide, RemoveStripsGrandchildrenAndShowsThem) {
    apply->add = true;
    frames(1);
    // A HideBuildings three levels down was placed by hand: removal leaves it.
    auto* deep = window->add_component<game::HideBuildings>();
    // The window is already awake, so these fields are set on a live component and changed() has
    // to follow them before the frame that should hide it.
    deep->meshRenderer = Handle<mesh_renderer>(window->get_component<mesh_renderer>());
    deep->target = target;
    deep->changed();
    frames(1);
    EXPECT_FALSE(shown(window));

    apply->remove = true;
    frames(1);
    EXPECT_FALSE(apply->remove);
    EXPECT_EQ(hides_on(building), 0);
    // The building was hidden up to now, so removal must also turn its renderer back on; with the
    // component gone, no later pass would.
    EXPECT_TRUE(shown(building));
    EXPECT_EQ(hides_on(window), 1);
    EXPECT_FALSE(shown(window));
    // The target is still 1000 away, so a record left behind in the pass would hide the building
    // again here.
    frames(3);
    EXPECT_TRUE(shown(building));  // no longer culled
}

TEST_F(MeshHide, NoRootDoesNothing) {
    // Both requests are made at once without a root; they must still be cleared, or they would
    // stay pending and act once a root was set.
    apply->root = nullptr;
    apply->add = true;
    apply->remove = true;
    frames(1);
    EXPECT_FALSE(apply->add);
    EXPECT_FALSE(apply->remove);
    EXPECT_EQ(hides_on(building), 0);
}

}  // namespace
