#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/anim/anim.hpp"
#include "engine/kit/kit.hpp"
#include "engine/physics/physics.hpp"
#include "game/player/ExternalFunctions.hpp"
#include "tests/support/test_game.hpp"

namespace {

using namespace engine;

struct HeroContent : test_support::GameTest {
    HeroContent() : GameTest(std::string(HC_SOURCE_DIR) + "/content", "TestYard") {}

    void SetUp() override {
        GameTest::SetUp();
        rt.step();
    }

    // Every event of every clip the hero's controller plays, with the operations no component of
    // the hero's object answers.
    static std::set<std::string> unanswered_events(GameObject& hero) {
        std::set<std::string> missing;
        animator* a = hero.get_component<animator>();
        if (!a || !a->ready()) return {"<no animator>"};
        const anim::AnimatorController& c = a->state()->controller();
        for (const anim::ClipUse& use : c.clips())
            for (const anim::ClipEvent& e : use.clip->events()) {
                bool answered = false;
                for (Component* comp : hero.components())
                    answered = answered || comp->type().has_operation(e.function);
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
    for (const ObjectRef* part :
         {&powers->RagePowerParticle, &powers->StompParticle, &powers->ParticleEffectSpawnPoint}) {
        ASSERT_TRUE(*part);
        EXPECT_EQ((*part)->root(), copy) << (*part)->path();
        EXPECT_FALSE((*part)->active_self()) << (*part)->path();
    }
    ASSERT_EQ(powers->Trails.size(), 2u);
    for (const ObjectRef& t : powers->Trails) EXPECT_EQ(t->root(), copy);
    EXPECT_EQ(unanswered_events(*copy), std::set<std::string>{});
    // It stands on the ground like the scene's own hero.
    for (int i = 0; i < 60; ++i) rt.step();
    EXPECT_TRUE(copy->get_component<hero_controller>()->is_grounded);
}

TEST_F(HeroContent, TheYardsHeroIsTheWorldsHero) {
    EXPECT_EQ(hero_controller::instance(rt.world()),
              rt.world().find("/Hero")->get_component<hero_controller>());
}

}  // namespace
