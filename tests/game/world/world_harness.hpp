#pragma once
// A headless game world over the small fixture content beside this file, and helpers that make
// the objects the world components act on, dormant first so their fields are set before they wake.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/runtime.hpp"
#include "engine/core/world.hpp"
#include "tests/support/test_game.hpp"

namespace world_test {

struct WorldHarness : testing::Test {
    app::Runtime rt{test_support::headless_game(std::string(HC_TEST_DIR) + "/fixtures")};
    engine::World& w = rt.world();

    void load(const char* scene) {
        ASSERT_EQ(rt.startup_error(), "");
        ASSERT_TRUE(rt.load_first_scene(scene));
        rt.step();
    }
    void SetUp() override { load("Empty"); }

    engine::GameObject* dormant(const std::string& name, engine::Vec3 position = engine::Vec3(0),
                                engine::GameObject* parent = nullptr) {
        engine::GameObject* o = w.create_object(name, engine::persistent_scene, parent, false);
        o->set_local_position(position);
        return o;
    }
    engine::GameObject* live(const std::string& name, engine::Vec3 position = engine::Vec3(0)) {
        engine::GameObject* o = w.create_object(name);
        o->set_position(position);
        return o;
    }
    void wake(engine::GameObject* root) { w.activate({root}); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt.step();
    }
    std::size_t log_count(const std::string& text) { return w.log().count_containing(text); }
};

}  // namespace world_test
