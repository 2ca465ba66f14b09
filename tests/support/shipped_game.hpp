#pragma once
// The game on its shipped content, headless, with one of its levels started the way the level's
// menu card starts it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/runtime.hpp"
#include "engine/net/bundle.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/bundle_content.hpp"
#include "engine/scene/scene.hpp"
#include "tests/support/test_game.hpp"

namespace test_support {

inline std::filesystem::path shipped_content() {
    return std::filesystem::path(HC_SOURCE_DIR) / "content";
}

// The level that is downloaded whole: its bundle's scene is the level itself.
constexpr int downloaded_level = 7;

struct ShippedGame {
    std::unique_ptr<app::Runtime> rt;
    std::shared_ptr<engine::LoadedBundle> bundle;  // the downloaded level's, once it is started

    // A fresh game over the shipped content (call under ASSERT_NO_FATAL_FAILURE).
    void start(double dt = 1.0 / 60.0) {
        rt = std::make_unique<app::Runtime>(headless_game(shipped_content(), dt));
        ASSERT_TRUE(rt->startup_error().empty()) << rt->startup_error();
    }

    // "LoadGame" names the level; a city level then loads with the level environment ("Envi"), the
    // downloaded level from its bundle in content/bundles/ over the main menu. Steps until the
    // level's scene is loaded and once more, so its objects have started (call under
    // ASSERT_NO_FATAL_FAILURE).
    void start_level(int level, int frames = 600) {
        const std::string name = "Level" + std::to_string(level);
        rt->prefs().set_int("LoadGame", level);
        if (level == downloaded_level) {
            ASSERT_TRUE(rt->load_first_scene("MainMenu"));
            rt->step();
            auto opened = engine::Bundle::open_file((shipped_content() / "bundles/level7.bundle").string());
            ASSERT_TRUE(opened.ok()) << opened.error;
            bundle = engine::load_bundle(rt->world(), opened.bundle);
            ASSERT_TRUE(bundle);
            ASSERT_TRUE(rt->scenes().load_from_bundle(bundle->id(), name, engine::LoadMode::single, true));
        } else {
            ASSERT_TRUE(rt->load_first_scene("Envi"));
        }
        for (int i = 0; i < frames && !rt->scenes().is_loaded(name); ++i) rt->step();
        ASSERT_TRUE(rt->scenes().is_loaded(name)) << name << " did not load in " << frames << " frames";
        rt->step();
    }
};

}  // namespace test_support
