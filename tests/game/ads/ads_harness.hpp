/*
 * Gives the advert tests a fresh runtime over the fixture content for each test, advanced by hand
 * in steps of 0.05 seconds, so game time passes only when a test steps it. A test opens a scene,
 * writes preference flags or calls components, steps, and then reads back flags, fields and log
 * counts. The world, preferences and advert service are all reached through that one runtime, so
 * pointers taken from them must not be used after it is reset.
 */
#pragma once
// A game on the advert fixture, with its house adverts configured per test, and the small
// component types the singleton tests use.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/runtime.hpp"
#include "engine/ads/house_ads.hpp"
#include "engine/core/registrar.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/scene.hpp"
#include "game/ads/Singleton.hpp"

namespace ads_test {

class plain_singleton : public game::Singleton<plain_singleton> {
  public:
    int tag_value = 0;
};

// Its template name is set per test.
class probe_singleton : public game::Singleton<probe_singleton> {
  public:
    int tag_value = 0;
    static inline std::string prefab_name;
    // Reads the name at each call. Being static, the name outlives the test that set it, so set it
    // before asking for the instance.
    static game::PrefabAttribute prefab_attribute() { return game::PrefabAttribute(prefab_name); }
};

class bump_counter : public engine::Component {
  public:
    int count = 0;
    void Bump() { ++count; }
};

inline void register_test_types() {
    engine::register_component<plain_singleton>("plain_singleton").HC_FIELD(tag_value).HC_FIELD(Persistent);
    engine::register_component<probe_singleton>("probe_singleton").HC_FIELD(tag_value).HC_FIELD(Persistent);
    engine::register_component<bump_counter>("bump_counter").HC_OP(Bump);
}

inline engine::AdSettings quick_settings() {
    engine::AdSettings s;
    // The order matters: the reward relay tests reach the rewarded placement as placements[1].
    s.placements = {{.name = "video", .ready_after = 0.5, .seconds = 2, .skip_after = 1},
                    {.name = "rewardedVideo", .ready_after = 0.5, .seconds = 3}};
    s.interstitial.load_after = 0.25;
    s.interstitial.seconds = 1.5;
    s.interstitial.skip_after = 0.5;
    engine::Creative c;
    c.name = "Poster";
    s.creatives = {c};
    return s;
}

class Game : public testing::Test {
  protected:
    void SetUp() override {
        register_test_types();
        app::RuntimeOptions o;
        o.content_dir = std::string(HC_TEST_DIR) + "/fixtures/ads";
        o.memory_prefs = true;
        o.dt = 0.05;
        rt_ = std::make_unique<app::Runtime>(o);
        ASSERT_TRUE(rt_->startup_error().empty()) << rt_->startup_error();
    }
    // Some tests call this and then SetUp themselves to get a second, clean world halfway through.
    void TearDown() override { rt_.reset(); }

    // Loads a scene as the first one and runs its start steps.
    void open(const std::string& scene, bool start = true) {
        ASSERT_TRUE(rt_->load_first_scene(scene));
        // With start false the caller can still change fields before the start steps read them,
        // and must then step itself.
        if (start) rt_->step();
    }
    void run(double seconds) {
        // Rounds to whole steps, so 0.55 seconds at 0.05 is 11 steps and a floating-point
        // remainder cannot drop one.
        for (long i = std::lround(seconds / rt_->dt()); i > 0; --i) rt_->step();
    }
    engine::World& world() { return rt_->world(); }
    engine::PreferenceStore& prefs() { return rt_->prefs(); }
    engine::HouseAds& ads() { return *world().service<engine::HouseAds>(); }
    std::size_t logged(const std::string& text) { return world().log().count_containing(text); }
    template <class T>
    T* at(const std::string& path) {
        engine::GameObject* o = world().find(path);
        // Null means either that the object is missing or that it lacks the component.
        return o ? o->get_component<T>() : nullptr;
    }

    std::unique_ptr<app::Runtime> rt_;
};

}  // namespace ads_test
