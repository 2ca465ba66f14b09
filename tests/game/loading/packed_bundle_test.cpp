#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/net/net.hpp"

namespace {

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The shipped level bundle is what its folder packs to (content_src/pack_bundles.sh remakes it).
TEST(PackedLevelBundle, MatchesItsSourceFolder) {
    const std::filesystem::path root = HC_SOURCE_DIR;
    const std::filesystem::path out = std::filesystem::path(testing::TempDir()) /
                                      ("cityblock_repacked_" + std::to_string(::getpid()) + ".bundle");
    std::string error;
    ASSERT_TRUE(engine::pack_bundle(root / "content_src/level_bundle", out, &error)) << error;
    EXPECT_EQ(read_file(out), read_file(root / "content/bundles/cityblock.bundle"))
        << "content/bundles/cityblock.bundle is stale: run content_src/pack_bundles.sh";
    auto opened = engine::Bundle::open_file(root / "content/bundles/cityblock.bundle");
    ASSERT_TRUE(opened.ok()) << opened.error;
    ASSERT_TRUE(opened.bundle->is_scene_bundle());
    EXPECT_EQ(opened.bundle->scene_name(0), "CityBlock");
    EXPECT_TRUE(opened.bundle->contains("templates/Beacon.json"));
    std::filesystem::remove(out);
}

}  // namespace
