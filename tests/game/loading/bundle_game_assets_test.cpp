// A bundle's scene may use the assets the game ships: checked with the world's content behind it,
// a scene naming a shipped material passes, and one naming an asset neither has is refused with
// the file, the JSON path and the reason. The bundle's own files come before the game's.
#include <gtest/gtest.h>

#include <string>

#include "app/runtime.hpp"
#include "engine/net/bundle.hpp"
#include "engine/scene/bundle_content.hpp"
#include "engine/scene/scene.hpp"
#include "tar_builder.hpp"
#include "tests/support/shipped_game.hpp"

namespace {

std::string scene_with_material(const std::string& material) {
    return R"({"objects": [{"name": "Crate", "components": [{"type": "mesh_renderer", "mesh": "box",
              "material": {"asset": ")" +
           material + R"("}}]}]})";
}

struct Case {
    const char* name;
    std::string material;
    bool with_game;       // the check looks behind the bundle into the game's content
    const char* refusal;  // empty: the scene passes
};

class BundleGameAssets : public testing::TestWithParam<Case> {};

TEST_P(BundleGameAssets, SceneCheck) {
    const Case& c = GetParam();
    app::Runtime rt(test_support::headless_game(test_support::shipped_content()));
    ASSERT_TRUE(rt.startup_error().empty()) << rt.startup_error();
    const std::string tar = net_test::make_bundle_tar(
        {"scenes/Dock.json"}, {{"scenes/Dock.json", scene_with_material(c.material)},
                               {"materials/own_paint.json", R"({"color": [1, 0, 0, 1]})"}});
    auto opened = engine::Bundle::open_memory(tar);
    ASSERT_TRUE(opened.ok()) << opened.error;
    engine::BundleContent content(opened.bundle, c.with_game ? &rt.world() : nullptr);
    const std::string error = rt.scenes().check_bundle_scenes(content, opened.bundle->scene_paths());
    if (std::string(c.refusal).empty()) {
        EXPECT_EQ(error, "");
    } else {
        EXPECT_NE(error.find("scenes/Dock.json"), std::string::npos) << error;
        EXPECT_NE(error.find("/objects/0/components/0/material"), std::string::npos) << error;
        EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
    }
}

INSTANTIATE_TEST_SUITE_P(Bundles, BundleGameAssets,
                         testing::Values(Case{"ShippedMaterial", "materials/asphalt", true, ""},
                                         Case{"OwnMaterial", "materials/own_paint", true, ""},
                                         Case{"OwnMaterialAlone", "materials/own_paint", false, ""},
                                         Case{"ShippedMaterialWithoutTheGame", "materials/asphalt", false,
                                              "no asset \"materials/asphalt\""},
                                         Case{"NowhereToBeFound", "materials/no_such_paint", true,
                                              "no asset \"materials/no_such_paint\""}),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// Reading goes to the bundle first and to the game's content only for what the bundle lacks.
TEST(BundleGameAssets, BundleFilesComeFirst) {
    app::Runtime rt(test_support::headless_game(test_support::shipped_content()));
    const std::string tar = net_test::make_bundle_tar(
        {"scenes/Dock.json"}, {{"scenes/Dock.json", R"({"objects": []})"}, {"materials/asphalt.json", "{}"}});
    auto opened = engine::Bundle::open_memory(tar);
    ASSERT_TRUE(opened.ok()) << opened.error;
    engine::BundleContent content(opened.bundle, &rt.world());
    EXPECT_EQ(content.read("materials/asphalt.json"), std::optional<std::string>("{}"));
    EXPECT_EQ(content.read("materials/paving.json"), rt.world().content().read("materials/paving.json"));
    EXPECT_TRUE(content.read("materials/paving.json").has_value());
    EXPECT_FALSE(content.read("materials/no_such_paint.json").has_value());
}

}  // namespace
