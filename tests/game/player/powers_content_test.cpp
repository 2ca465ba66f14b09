/*
 * Checks the game's real content instead of test fixtures: the hero in the TestYard scene and the
 * Hero template. It makes sure that clip events find a component to answer them, that a fresh copy
 * refers to its own parts, and that carrying and throwing really move the arms. A failure here may
 * therefore come from edited animations, templates or scenes as well as from code.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/anim/anim.hpp"
#include "engine/kit/kit.hpp"
#include "engine/physics/physics.hpp"
#include "game/player/ExternalFunctions.hpp"
#include "game/player/ObjectThrow.hpp"
#include "tests/support/test_game.hpp"

namespace {

using namespace engine;

struct HeroContent : test_support::GameTest {
    HeroContent() : GameTest(std::string(HC_SOURCE_DIR) + "/content", "TestYard") {}

    void SetUp() override {
        GameTest::SetUp();
        // One step is run before each test, so the scene's components have had a frame to set
        // themselves up.
        rt.step();
    }

    // Every event of every clip the hero's controller plays, with the operations no component of
    // the hero's object answers.
    static std::set<std::string> unanswered_events(GameObject& hero) {
        std::set<std::string> missing;
        animator* a = hero.get_component<animator>();
        // An empty set means success to the callers, so a missing or unready animator returns an
        // entry of its own. The comparison then fails with a readable reason.
        if (!a || !a->ready()) return {"<no animator>"};
        const anim::AnimatorController& c = a->state()->controller();
        for (const anim::ClipUse& use : c.clips())
            for (const anim::ClipEvent& e : use.clip->events()) {
                // One component that knows the operation is enough. It may be any component on the
                // hero's own object, but those on child objects are not asked.
                bool answered = false;
                for (Component* comp : hero.components())
                    answered = answered || comp->type().has_operation(e.function);
                // A set, so an event used by many clips is reported once.
                if (!answered) missing.insert(e.function);
            }
        return missing;
    }
};

TEST_F(HeroContent, EveryClipEventOfTheHeroReachesAnOperation) {
    GameObject* hero = rt.world().find("/Hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(unanswered_events(*hero), std::set<std::string>{});
}

TEST_F(HeroContent, TheHeroTemplateIsACompleteHeroWiredToItsOwnParts) {
    GameObject* copy = rt.world().instantiate("Hero", Vec3(20, 0, 20));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->compare_tag("Player"));
    for (const char* type :
         {"body", "capsule_collider", "animator", "audio_source", "hero_controller", "shooter_melee_input",
          "shooter_manager", "melee_manager", "ExternalFunctions"}) {
        bool found = false;
        for (Component* c : copy->components()) found = found || c->type().name == type;
        EXPECT_TRUE(found) << type;
    }
    auto* powers = copy->get_component<game::ExternalFunctions>();
    ASSERT_NE(powers, nullptr);
    // These references must lead into the new copy. Comparing root() with `copy` catches a
    // reference that still points at the scene's hero or some other object. The parts must also
    // start switched off.
    for (const ObjectRef* part :
         {&powers->RagePowerParticle, &powers->StompParticle, &powers->ParticleEffectSpawnPoint}) {
        ASSERT_TRUE(*part);
        EXPECT_EQ((*part)->root(), copy) << (*part)->path();
        EXPECT_FALSE((*part)->active_self()) << (*part)->path();
    }
    ASSERT_EQ(powers->Trails.size(), 2u);
    for (const ObjectRef& t : powers->Trails) EXPECT_EQ(t->root(), copy);
    // The copy is checked again on its own, because the template and the scene's hero are separate
    // content and could differ in their components.
    EXPECT_EQ(unanswered_events(*copy), std::set<std::string>{});
    // It stands on the ground like the scene's own hero.
    for (int i = 0; i < 60; ++i) rt.step();
    EXPECT_TRUE(copy->get_component<hero_controller>()->is_grounded);
}

// A lookup through the world must give the very component on /Hero.
TEST_F(HeroContent, TheYardsHeroIsTheWorldsHero) {
    EXPECT_EQ(hero_controller::instance(rt.world()),
              rt.world().find("/Hero")->get_component<hero_controller>());
}

TEST_F(HeroContent, TheHeroHoldsWhatHeCarriesOverHisHeadAndThrowsItWithBothArms) {
    GameObject* hero = rt.world().find("/Hero");
    GameObject* crate = rt.world().find("/Crate");
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(crate, nullptr);
    auto* throws = hero->get_component<game::ObjectThrow>();
    animator* a = hero->get_component<animator>();
    // Carrying and throwing play on their own layer, so the state names below are read from it and
    // not from the base layer. A negative index means the controller has no such layer.
    const int upper = a->layer_index("UpperBody");
    ASSERT_GE(upper, 0);
    GameObject* head = rt.world().find("/Hero/Hips/Spine/Chest/Neck/Head");
    std::vector<GameObject*> hands;
    for (const char* side : {"Left", "Right"})
        hands.push_back(rt.world().find(std::string("/Hero/Hips/Spine/Chest/") + side + "UpperArm/" + side +
                                        "LowerArm/" + side + "Hand"));
    ASSERT_NE(head, nullptr);
    for (GameObject* h : hands) ASSERT_NE(h, nullptr);
    // Both hands must be strictly above the head; one raised arm is not enough.
    const auto hands_above_head = [&] {
        for (GameObject* h : hands)
            if (h->position().y <= head->position().y) return false;
        return true;
    };
    // Checked before anything is lifted. If the hands were already up, the later check would prove
    // nothing.
    EXPECT_FALSE(hands_above_head()) << "hands at his sides before";

    // Puts the crate 1.6 units along +Z from the hero and slightly raised, then gives it a few
    // frames before the button is used.
    crate->set_position(hero->position() + Vec3(0, 0.4f, 1.6f));
    frames(5);
    throws->ThrowButton();
    ASSERT_TRUE(throws->beingCarried);
    // Half a second gives the arms time to reach the carrying pose before their height is
    // compared.
    run(0.5);
    EXPECT_EQ(a->current_state_name(upper), "Carry");
    EXPECT_TRUE(hands_above_head()) << "the load held up in both hands";

    // The same call does both jobs: with nothing in hand it picks up, and while carrying it
    // throws.
    throws->ThrowButton();
    ASSERT_FALSE(throws->beingCarried);
    // Looks early, since Throw is a passing state: a second later the layer must be back in Free.
    frames(3);
    EXPECT_EQ(a->current_state_name(upper), "Throw");
    run(1.0);
    EXPECT_EQ(a->current_state_name(upper), "Free");
    EXPECT_FALSE(hands_above_head()) << "arms down again after the throw";
}

}  // namespace
