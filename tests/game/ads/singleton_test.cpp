/*
 * Checks how the per-world singleton finds, makes, keeps and loses its instance. Asking for the
 * instance returns the registered one, else adopts one from the scene, else makes one, from a
 * template if the type names one. Persistent copies register when they are created, others only
 * when first asked for. Once the instance has been destroyed, asking again gives null in that
 * world.
 */
#include "ads_harness.hpp"

namespace ads_test {
namespace {

using Plain = game::Singleton<plain_singleton>;
using Probe = game::Singleton<probe_singleton>;

class SingletonTest : public Game {};

// A single component on the new object shows that nothing else was added, and the second read must
// return the same pointer instead of making another.
TEST_F(SingletonTest, InstanceMakesAnEmptyObjectNamedAfterTheTypeWhenNoneIsLoaded) {
    open("Empty");
    EXPECT_FALSE(Plain::Instantiated(world()));
    plain_singleton* made = Plain::Instance(world());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->game_object().name(), "plain_singleton");
    EXPECT_EQ(made->game_object().components().size(), 1u);
    EXPECT_TRUE(Plain::Instantiated(world()));
    EXPECT_FALSE(Plain::Destroyed(world()));
    EXPECT_EQ(Plain::Instance(world()), made);
    EXPECT_EQ(world().components_of<plain_singleton>().size(), 1u);
}

// The template holds 7 where a newly added component would hold 0, which tells the two apart.
TEST_F(SingletonTest, PrefabAttributeMakesTheNamedTemplateAndUsesItsComponent) {
    open("Empty");
    probe_singleton::prefab_name = "ProbeHolder";
    probe_singleton* made = Probe::Instance(world());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->tag_value, 7) << "the template's own component is the instance";
    EXPECT_EQ(made->game_object().name(), "ProbeHolder");
    EXPECT_EQ(world().components_of<probe_singleton>().size(), 1u);
}

// Here the value is the default 0, so the component was added, while the child object shows that
// the template itself was still used.
TEST_F(SingletonTest, TemplateWithoutTheComponentGetsOneAdded) {
    open("Empty");
    probe_singleton::prefab_name = "EmptyHolder";
    probe_singleton* made = Probe::Instance(world());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->tag_value, 0);
    EXPECT_EQ(made->game_object().name(), "EmptyHolder");
    EXPECT_NE(made->game_object().find_child("Part"), nullptr);
}

// The failed read must leave nothing registered behind it.
TEST_F(SingletonTest, MissingTemplateEndsTheReadWithItsMessage) {
    open("Empty");
    probe_singleton::prefab_name = "Nowhere";
    try {
        Probe::Instance(world());
        FAIL() << "no error";
    } catch (const game::SingletonError& e) {
        EXPECT_STREQ(
            e.what(),
            "Could not find Prefab \"Nowhere\" on Resources for Singleton of type \"probe_singleton\".");
    }
    EXPECT_FALSE(Probe::Instantiated(world()));
}

// The duplicate goes only after a step, so both objects may still be found right after the first
// read. The second read finds the instance registered and does not search or warn again.
TEST_F(SingletonTest, TwoFoundKeepsTheFirstWarnsOnceAndDestroysTheOther) {
    open("Two");
    EXPECT_FALSE(Plain::Instantiated(world())) << "without Persistent nothing registers at creation";
    plain_singleton* kept = Plain::Instance(world());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->tag_value, 1);
    EXPECT_EQ(logged("There is more than one instance of Singleton of type \"plain_singleton\". Keeping the "
                     "first one. "
                     "Destroying the others."),
              1u);
    rt_->step();
    EXPECT_EQ(world().find("/Second"), nullptr);
    EXPECT_NE(world().find("/First"), nullptr);
    EXPECT_EQ(Plain::Instance(world()), kept);
    EXPECT_EQ(logged("There is more than one instance"), 1u);
}

// No step has run at the first checks, so both the registration and the warning come from loading
// alone. The survivor is moved to the persistent scene, which is why loading another scene leaves
// it in place.
TEST_F(SingletonTest, PersistentCopiesRegisterAtCreationAndTheSecondRemovesItself) {
    open("TwoPersistent", false);
    EXPECT_TRUE(Plain::Instantiated(world()));
    EXPECT_EQ(logged("There is more than one instance"), 1u);
    rt_->step();
    ASSERT_NE(world().find("/First"), nullptr);
    EXPECT_EQ(world().find("/Second"), nullptr);
    EXPECT_EQ(world().find("/First")->scene(), engine::persistent_scene);
    // Another scene: the survivor stays and is still the instance.
    rt_->scenes().load("Empty");
    rt_->step();
    ASSERT_NE(world().find("/First"), nullptr);
    EXPECT_EQ(Plain::Instance(world())->tag_value, 1);
}

// Callers have to expect null from here on. Without this rule, a read during teardown would bring
// the object back.
TEST_F(SingletonTest, DestroyingTheInstanceStopsAnyNewOne) {
    open("Empty");
    plain_singleton* made = Plain::Instance(world());
    world().destroy_immediate(&made->game_object());
    EXPECT_TRUE(Plain::Destroyed(world()));
    EXPECT_FALSE(Plain::Instantiated(world()));
    EXPECT_EQ(Plain::Instance(world()), nullptr);
    EXPECT_EQ(world().find("/plain_singleton"), nullptr) << "no new object is made";
}

// The old world is torn down with its instance still alive, and neither that instance nor its
// destruction may show in the new one.
TEST_F(SingletonTest, EachWorldStartsWithoutAnInstance) {
    open("Empty");
    ASSERT_NE(Plain::Instance(world()), nullptr);
    TearDown();
    SetUp();
    open("Empty");
    EXPECT_FALSE(Plain::Instantiated(world()));
    EXPECT_FALSE(Plain::Destroyed(world()));
}

}  // namespace
}  // namespace ads_test
