// The game's own thug templates: every animation event lands on an operation, and a copy made
// from a template (as a wave spawns them) is wired to its own parts and fights.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/anim/anim.hpp"
#include "engine/audio/audio.hpp"
#include "engine/kit/kit.hpp"
#include "engine/nav/nav.hpp"
#include "engine/ui/ui.hpp"
#include "game/enemies/DetectPlayer.hpp"
#include "game/enemies/EnemyAI.hpp"
#include "game/player/RagdollThrust.hpp"
#include "tests/support/test_game.hpp"

namespace {

using namespace engine;
using game::EnemyAI;

// Loads the game's own content in place of hand-built objects, so a template that is wired wrongly
// fails here even when the code is right.
struct ThugContent : test_support::GameTest {
    ThugContent() : GameTest(std::string(HC_SOURCE_DIR) + "/content", "EnemyYard") {}

    void SetUp() override {
        GameTest::SetUp();
        rt.step();
    }
    // Every event of every clip the object's controller plays that no component of it answers.
    static std::set<std::string> unanswered_events(GameObject& o) {
        // Collects the names of clip events that match no operation on the object's own
        // components; children are not searched. A set keeps each name once, however many clips
        // use it.
        std::set<std::string> missing;
        animator* a = o.get_component<animator>();
        // A missing or unready animator yields a marker name, so that it cannot pass for an object
        // whose events are all answered.
        if (!a || !a->ready()) return {"<no animator>"};
        for (const anim::ClipUse& use : a->state()->controller().clips())
            for (const anim::ClipEvent& e : use.clip->events()) {
                bool answered = false;
                for (Component* c : o.components())
                    answered = answered || c->type().has_operation(e.function);
                if (!answered) missing.insert(e.function);
            }
        return missing;
    }
    // False for an empty reference as well as for one that points outside the copy, such as at a
    // part of another thug. The second kind would look valid in a plain null check.
    static bool inside(const ObjectRef& r, const GameObject& whole) {
        return r.get() && is_part_of(*r.get(), whole);
    }
    // The same check for a typed component handle, made through the object that the component sits
    // on.
    template <class T>
    static bool inside(const Handle<T>& h, const GameObject& whole) {
        return h.get() && is_part_of(h.get()->game_object(), whole);
    }
};

TEST_F(ThugContent, EveryClipEventOfBothVariantsReachesTheThug) {
    for (const char* name : {"Thug", "ThugMonster"}) {
        SCOPED_TRACE(name);
        GameObject* copy = world.instantiate(name, Vec3(20, 0, -20));
        ASSERT_NE(copy, nullptr);
        // The shared hit clip's "navmeshTrue" serves the brute; a thug has nothing to do there.
        EXPECT_EQ(unanswered_events(*copy), std::set<std::string>{"navmeshTrue"});
    }
}

// The two variants differ in three linked ways: the monster starts with its health bar hidden, its
// detector holds that bar's object, and it has no ragdoll named. The plain thug shows its bar from
// the start and does name one.
TEST_F(ThugContent, ACopyOfEitherTemplateIsWiredToItsOwnParts) {
    struct Case {
        const char* name;
        bool monster, bar_shown;
    };
    for (const Case& c : {Case{"Thug", false, true}, Case{"ThugMonster", true, false}}) {
        SCOPED_TRACE(c.name);
        GameObject* copy = world.instantiate(c.name, Vec3(20, 0, -20));
        ASSERT_NE(copy, nullptr);
        auto* e = copy->get_component<EnemyAI>();
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->isMonster, c.monster);
        for (const ObjectRef* limb : {&e->rightHand, &e->leftHand, &e->rightLeg, &e->leftLeg}) {
            // An ASSERT because the two lines after it dereference the limb.
            ASSERT_TRUE(inside(*limb, *copy));
            EXPECT_EQ((*limb)->tag(), "EnemyHit");
            EXPECT_FALSE((*limb)->active_self());
        }
        EXPECT_TRUE(inside(e->animator, *copy));
        EXPECT_TRUE(inside(e->nav, *copy));
        EXPECT_TRUE(inside(e->audioSource, *copy));
        EXPECT_TRUE(inside(e->slider, *copy));
        EXPECT_EQ(e->slider->game_object().active_self(), c.bar_shown);
        // The bar's full length must equal the starting health in the same template; changing one
        // without the other fails here.
        EXPECT_FLOAT_EQ(e->slider->max, static_cast<float>(e->health));
        // The target lives in the scene and not in the template, so each copy has to find it for
        // itself.
        EXPECT_EQ(e->target.get(), world.find("/Hero"));
        EXPECT_EQ(e->ragDoll.empty(), c.monster);
        auto* detect = copy->get_component_in_children<game::DetectPlayer>();
        ASSERT_NE(detect, nullptr);
        EXPECT_EQ(detect->enemyAI.get(), e);
        EXPECT_EQ(detect->isMonster, c.monster);
        if (c.monster) {
            EXPECT_EQ(detect->healt.get(), &e->slider->game_object());
        }
        // The bands make sense for a fight: reach, then watch, then walk, then run.
        EXPECT_LT(e->minDistanceToAttack, e->maxDistanceToWalk);
        EXPECT_LT(e->maxDistanceToWalk, e->maxDistanceToRun);
    }
}

TEST_F(ThugContent, ASpawnedThugRunsAtAFarHeroAndItsDeathLeavesALimpRagdoll) {
    GameObject* copy = world.instantiate("Thug", Vec3(20, 0, -20));
    ASSERT_NE(copy, nullptr);
    auto* e = copy->get_component<EnemyAI>();
    // One second of frames, enough to leave the starting state and build up forward input.
    frames(60);
    EXPECT_EQ(e->enemyAIState, EnemyAI::EnemyAIState::Run);
    EXPECT_GT(e->InputVertical, 0.5f);
    // With health at 1 a single hit is fatal. Setting isHit leaves the rest to the thug's own
    // update instead of calling its death directly.
    e->health = 1;
    e->isHit = true;
    frames(2);
    // From here copy and e point to a removed thug and must not be used. The lookup by path proves
    // the removal, and the doll is found the same way because it is a separate root object.
    EXPECT_EQ(world.find("/Thug"), nullptr);
    GameObject* doll = world.find("/ThugRagdoll");
    ASSERT_NE(doll, nullptr);
    EXPECT_TRUE(doll->get_component<ragdoll>()->is_limp());
    EXPECT_NE(doll->get_component<game::RagdollThrust>()->rb.get(), nullptr);
    // Catches trouble that was merely logged during the spawn, the run or the death.
    EXPECT_EQ(world.log().count_containing("error"), 0u);
}

}  // namespace
