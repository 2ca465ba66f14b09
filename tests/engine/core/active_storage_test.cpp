// Passes over the active components of a type see exactly the components that are enabled, not
// destroyed, and whose object and ancestors are switched on, whatever switched them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/random.hpp"
#include "engine/core/registrar.hpp"

using namespace engine;

namespace {

// The component whose passes are under test. It defines no steps, so its presence in a pass
// depends on its state alone.
class Marker : public Component {
  public:
    int id = 0;
};

// Switches another object's marker off when it wakes, as game code does in awake().
class Switcher : public Component {
  public:
    // Acts on the marker of its own object, so that marker has to be added first. The call comes
    // while the new component is still being created, which is when the set of active components
    // changes here.
    void awake() {
        if (auto* m = game_object().get_component<Marker>()) m->set_enabled(false);
    }
};

void register_types() {
    register_component<Marker>("test_active_marker");
    register_component<Switcher>("test_active_switcher");
}

// A set hides a component that is visited twice, so the churn test below collects into a vector as
// well.
std::set<int> visited_by_each(World& w) {
    std::set<int> ids;
    w.each_active<Marker>([&](Marker& m) { ids.insert(m.id); });
    return ids;
}

// The range is the second way to pass over active components and has to agree with each_active().
std::set<int> visited_by_range(World& w) {
    std::set<int> ids;
    for (Marker& m : w.active_components<Marker>()) ids.insert(m.id);
    return ids;
}

// What the active state means, worked out from the objects themselves.
std::set<int> expected_active(World& w) {
    std::set<int> ids;
    // components_of() also gives inactive components, so the answer does not lean on the passes
    // being tested. A component marked for destruction can still be listed, hence the check for
    // destroyed().
    for (Component* c : w.components_of<Marker>()) {
        const bool on = c->enabled() && !c->destroyed() && c->game_object().active_in_hierarchy();
        // The component's own answer is checked here too, so every caller also tests
        // is_active_and_enabled().
        EXPECT_EQ(c->is_active_and_enabled(), on);
        if (on) ids.insert(static_cast<Marker*>(c)->id);
    }
    return ids;
}

struct Scene {
    World w;
    GameObject* parent = nullptr;
    GameObject* child = nullptr;
    GameObject* grandchild = nullptr;
    GameObject* other = nullptr;
    std::vector<Marker*> markers;  // ids 0..3 on parent, child, grandchild, other

    // Builds the chain P, C, G with markers 0, 1, 2, and O beside it with marker 3. An expected
    // set of {3} thus means that the whole chain is off.
    Scene() {
        register_types();
        parent = w.create_object("P");
        child = w.create_object("C", persistent_scene, parent);
        grandchild = w.create_object("G", persistent_scene, child);
        other = w.create_object("O");
        for (GameObject* o : {parent, child, grandchild, other}) add(*o);
    }
    Marker* add(GameObject& o) {
        auto* m = o.add_component<Marker>();
        // Taken before the push, so the id equals the marker's index. The first marker a case adds
        // gets 4.
        m->id = static_cast<int>(markers.size());
        markers.push_back(m);
        return m;
    }
};

struct Case {
    const char* name;
    std::function<void(Scene&)> act;
    // The ids that should be seen after `act` and one step.
    std::set<int> active;
};

TEST(ActiveStorage, PassesSeeExactlyTheActiveComponents) {
    const std::vector<Case> cases = {
        {"all on", [](Scene&) {}, {0, 1, 2, 3}},
        {"component disabled", [](Scene& s) { s.markers[1]->set_enabled(false); }, {0, 2, 3}},
        {"disabled then enabled",
         [](Scene& s) {
             s.markers[1]->set_enabled(false);
             s.markers[1]->set_enabled(true);
         },
         {0, 1, 2, 3}},
        {"parent switched off", [](Scene& s) { s.parent->set_active(false); }, {3}},
        {"middle switched off", [](Scene& s) { s.child->set_active(false); }, {0, 3}},
        {"parent off and on again",
         [](Scene& s) {
             s.parent->set_active(false);
             s.parent->set_active(true);
         },
         {0, 1, 2, 3}},
        {"child off, parent off and on: child stays off",
         [](Scene& s) {
             // Switching the parent on brings back only what is not switched off further down. The
             // child's own switch is still off, so 1 and 2 stay out and 0 returns.
             s.child->set_active(false);
             s.parent->set_active(false);
             s.parent->set_active(true);
         },
         {0, 3}},
        {"moved under a switched-off object",
         [](Scene& s) {
             // Marker 3 goes with its object, then the move takes 1 and 2 along, although nothing
             // called set_active() on them.
             s.other->set_active(false);
             s.child->set_parent(s.other);
         },
         {0}},
        {"moved out from under a switched-off object",
         [](Scene& s) {
             // The reverse: as a root object the grandchild has no inactive ancestor left, so 2
             // comes back while 0 and 1 stay off.
             s.parent->set_active(false);
             s.grandchild->set_parent(nullptr);
         },
         {2, 3}},
        {"destroyed at the end of the frame", [](Scene& s) { s.w.destroy(s.child); }, {0, 3}},
        {"destroyed at once", [](Scene& s) { s.w.destroy_immediate(s.markers[3]); }, {0, 1, 2}},
        {"a disabled component's object switched off and on",
         [](Scene& s) {
             // The object's switch must not undo the component's own, so 0 stays out after the
             // object is on again.
             s.markers[0]->set_enabled(false);
             s.parent->set_active(false);
             s.parent->set_active(true);
         },
         {1, 2, 3}},
        {"switched off by a creation step", [](Scene& s) { s.other->add_component<Switcher>(); }, {0, 1, 2}},
        {"dormant object until activated",
         [](Scene& s) {
             // The last argument leaves the object dormant, so marker 4 exists but must not be
             // seen, even after a step.
             GameObject* d = s.w.create_object("D", persistent_scene, nullptr, false);
             s.add(*d);
         },
         {0, 1, 2, 3}},
        {"dormant object activated",
         [](Scene& s) {
             GameObject* d = s.w.create_object("D", persistent_scene, nullptr, false);
             s.add(*d);
             s.w.activate({d});
         },
         {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own world, so what one switches off cannot reach the next.
        Scene s;
        c.act(s);
        // Lets a destroy that waits for the end of the frame finish, and shows that the active set
        // survives a frame.
        s.w.step(1.0 / 60);
        EXPECT_EQ(visited_by_each(s.w), c.active);
        EXPECT_EQ(visited_by_range(s.w), c.active);
        EXPECT_EQ(expected_active(s.w), c.active);
    }
}

// Many components across several chunks, switched, destroyed and replaced in a fixed random order:
// after every change both passes agree with the objects, and each active component is seen once.
TEST(ActiveStorage, StaysTrueThroughChurnAcrossChunks) {
    register_types();
    World w;
    // The fixed seed gives the same sequence on every run, so the round named in a failure can be
    // reached again.
    Random rng(7);
    std::vector<ObjectRef> objects;  // handles: destroyed objects read empty
    int next_id = 0;
    auto pick = [&] {
        // The upper bound has to be exclusive, as size() itself would lie past the end. The list
        // must not be empty.
        return objects[static_cast<std::size_t>(rng.range(0, static_cast<int>(objects.size())))].get();
    };
    auto make = [&] {
        // The first object is a root because the list is still empty. Later ones are roots one
        // time in three and otherwise hang under a random object, which gives trees of varied
        // depth.
        GameObject* parent = objects.empty() || rng.range(0, 3) == 0 ? nullptr : pick();
        GameObject* o = w.create_object("o", persistent_scene, parent);
        o->add_component<Marker>()->id = next_id++;
        objects.push_back(o->ref());
    };
    for (int i = 0; i < 300; ++i) make();
    for (int round = 0; round < 400; ++round) {
        // An object passed to destroy() can be read until the frame ends, so an empty handle is
        // not the only sign. Dropping both kinds keeps pick() from returning null or an object on
        // its way out.
        std::erase_if(objects, [](const ObjectRef& r) { return !r.get() || r->destroyed(); });
        if (objects.empty()) make();
        GameObject* o = pick();
        switch (rng.range(0, 5)) {
            case 0:
                // Flips the object's own switch, which affects the markers of its whole subtree.
                o->set_active(!o->active_self());
                break;
            case 1:
                if (auto* m = o->get_component<Marker>()) m->set_enabled(!m->enabled());
                break;
            case 2:
                // The object stays in place until a later step, but the passes below must leave
                // out its subtree at once.
                w.destroy(o);
                break;
            case 3:
                make();
                break;
            default: {
                // Half of the moves go to the root and half under the oldest object left, so large
                // subtrees gather there and change state together.
                GameObject* to = rng.range(0, 2) == 0 ? nullptr : objects.front().get();
                bool loop = false;  // never under its own subtree
                // Walks from the new parent up to its root. Meeting `o`, or starting at it, means
                // the move would close a loop.
                for (GameObject* a = to; a; a = a->parent()) loop = loop || a == o;
                if (!loop) o->set_parent(to);
                break;
            }
        }
        // With a step only in every seventh round, destroyed components stay around for several
        // rounds and the passes have to skip them.
        if (round % 7 == 0) w.step(1.0 / 60);
        std::vector<int> seen;
        w.each_active<Marker>([&](Marker& m) { seen.push_back(m.id); });
        const std::set<int> unique(seen.begin(), seen.end());
        // A component visited twice makes the vector longer than the set.
        ASSERT_EQ(unique.size(), seen.size()) << "round " << round;
        ASSERT_EQ(unique, expected_active(w)) << "round " << round;
        ASSERT_EQ(visited_by_range(w), unique) << "round " << round;
    }
}

}  // namespace
