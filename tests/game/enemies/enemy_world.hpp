#pragma once
// A running game on an empty scene, with helpers that build melee enemies the way the thug
// template does (animator, audio, health bar, limbs) but without a navigation mesh: the tests
// place enemies and the hero themselves.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/anim/anim.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/registrar.hpp"
#include "engine/physics/physics.hpp"
#include "engine/ui/ui.hpp"
#include "game/enemies/EnemyAI.hpp"
#include "tests/support/test_game.hpp"

namespace enemy_test {

using namespace engine;
using game::EnemyAI;
using State = EnemyAI::EnemyAIState;

// Counts the clips started on each source.
class RecordingAudio : public AudioBackend {
  public:
    std::map<std::string, int> plays;  // by clip file name
    void play(const audio_source&, const std::string& clip_path, double, bool) override {
        ++plays[clip_path.substr(clip_path.find_last_of('/') + 1)];
    }
    void stop(const audio_source&) override {}
    void set_paused(const audio_source&, bool) override {}
    void set_global_pause(bool) override {}
};

struct Yard : test_support::GameTest {
    explicit Yard(double dt = 1.0 / 60.0)
        : GameTest(std::string(HC_TEST_DIR) + "/enemy_fixtures", "Empty", dt) {}
    RecordingAudio audio;
    GameObject* hero = nullptr;

    void SetUp() override {
        GameTest::SetUp();
        if (HasFatalFailure()) return;
        world.service<AudioSystem>()->set_backend(&audio);
        hero = &object("Hero", Vec3(0, 0, 50));
        hero->set_tag("Player");
    }
    void TearDown() override { world.service<AudioSystem>()->set_backend(nullptr); }

    // A ragdoll-variant thug standing at `at`, facing +z, with the hero as its target and no
    // waypoints: bands at 1.5 (attack), 4 (walk) and 9 (run).
    EnemyAI& thug(const std::string& name, Vec3 at = Vec3(0.0f)) {
        GameObject& root = object(name, at);
        auto* anim = root.add_component<animator>();
        anim->controller = AssetRef{"anim/thug"};
        auto* source = root.add_component<audio_source>();
        GameObject& bar = object("HealthBar", Vec3(0, 2, 0), &root);
        auto* s = bar.add_component<engine::slider>();
        s->max = 1000;
        auto* e = root.add_component<EnemyAI>();
        e->animator = Handle<animator>(anim);
        e->audioSource = Handle<audio_source>(source);
        e->slider = Handle<engine::slider>(s);
        e->target = hero->ref();
        e->dumpingInputVertical = 0.2f;
        e->minDistanceToAttack = 1.5f;
        e->maxDistanceToWalk = 4.0f;
        e->maxDistanceToRun = 9.0f;
        e->TimerWalk = 1.0f;
        e->TimerRun = 1.0f;
        e->lookAtSpeed = 5.0f;
        e->health = 100;
        e->healthReduce = 10;
        e->healthReduceByPower = 40;
        e->attackDelayTime = 1.0f;
        e->hitSound = AssetRef{"sounds/hit"};
        e->deathSound = AssetRef{"sounds/death"};
        e->attackSound = AssetRef{"sounds/attack"};
        e->ragDoll = TemplateRef{"Ragdoll"};
        const std::pair<const char*, ObjectRef EnemyAI::*> limbs[] = {{"RightHand", &EnemyAI::rightHand},
                                                                      {"LeftHand", &EnemyAI::leftHand},
                                                                      {"RightLeg", &EnemyAI::rightLeg},
                                                                      {"LeftLeg", &EnemyAI::leftLeg}};
        for (const auto& [limb, field] : limbs) {
            GameObject& l = object(limb, Vec3(0, 1, 0.5f), &root);
            l.set_tag("EnemyHit");
            l.set_active(false);
            e->*field = l.ref();
        }
        return *e;
    }
    // A trigger volume tagged `tag`, switched off until shown.
    Collider& volume(const std::string& name, const std::string& tag, Vec3 at) {
        GameObject& o = object(name, at);
        o.set_tag(tag);
        auto* c = o.add_component<sphere_collider>();
        c->radius = 0.2f;
        c->trigger = true;
        return *c;
    }
    static bool anim_bool(EnemyAI& e, const char* name) { return e.animator->get_bool(name); }
    float bar(EnemyAI& e) { return e.slider->value; }
};

}  // namespace enemy_test
