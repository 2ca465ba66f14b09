/*
 * Repacks each bundle's source folder into a temporary file and compares it with the shipped
 * bundle, then opens the shipped one to check its first scene and one other file. An edit to the
 * sources without a repack therefore fails here.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/net/net.hpp"
#include "tests/support/read_file.hpp"

namespace {

using test_support::read_file;

struct ShippedBundle {
    const char* folder;    // under content_src/
    const char* file;      // under content/bundles/
    const char* scene;     // its first scene, the one a download loads
    const char* contains;  // one more file it must carry
};

// Each shipped bundle is what its folder packs to (content_src/pack_bundles.sh remakes them).
class PackedLevelBundle : public testing::TestWithParam<ShippedBundle> {};

TEST_P(PackedLevelBundle, MatchesItsSourceFolder) {
    const ShippedBundle& b = GetParam();
    const std::filesystem::path root = HC_SOURCE_DIR;
    const std::filesystem::path shipped = root / "content/bundles" / b.file;
    // The process id keeps test programs running side by side from writing the same output.
    const std::filesystem::path out =
        std::filesystem::path(testing::TempDir()) /
        (std::string(b.folder) + "_repacked_" + std::to_string(::getpid()) + ".bundle");
    std::string error;
    ASSERT_TRUE(engine::pack_bundle(root / "content_src" / b.folder, out, &error)) << error;
    // Compares byte for byte, so packing must give the same bytes for the same folder on every
    // run. This is an EXPECT, so a stale bundle is still opened and checked below.
    EXPECT_EQ(read_file(out), read_file(shipped)) << shipped << " is stale: run content_src/pack_bundles.sh";
    auto opened = engine::Bundle::open_file(shipped);
    ASSERT_TRUE(opened.ok()) << opened.error;
    ASSERT_TRUE(opened.bundle->is_scene_bundle());
    EXPECT_EQ(opened.bundle->scene_name(0), b.scene);
    EXPECT_TRUE(opened.bundle->contains(b.contains));
    std::filesystem::remove(out);
}

// The scene name becomes the test's name, so it must differ between rows.
INSTANTIATE_TEST_SUITE_P(
    Shipped, PackedLevelBundle,
    testing::Values(ShippedBundle{"level7_bundle", "level7.bundle", "Level7", "scenes/Level7.json"},
                    ShippedBundle{"level_bundle", "cityblock.bundle", "CityBlock", "templates/Beacon.json"}),
    [](const testing::TestParamInfo<ShippedBundle>& i) { return std::string(i.param.scene); });

}  // namespace
