/*
 * Exercises the on-disk store of built navigation meshes. A key computed from the geometry and the
 * build settings picks the file; obtain() loads that file or builds the mesh and stores it, and
 * returns the mesh with a from_cache flag and a note for trouble on the way. The cache tests work
 * in directories of their own under the temp directory, cleared beforehand, so the first obtain()
 * has to build. A damaged file, a file under the wrong key and an unusable directory must cost
 * time or a note, not yield a wrong mesh.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "nav_test_scenes.hpp"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Clears what an earlier run left, since a stored mesh would turn the first obtain() into a cache
// hit. The directory is removed and not created again, so the cache has to create it, and a test
// may put a plain file at the path instead.
fs::path fresh_dir(const std::string& name) {
    fs::path dir = fs::path(testing::TempDir()) / ("hc_nav_cache_" + name);
    fs::remove_all(dir);
    return dir;
}

}  // namespace

TEST(NavCacheKey, ChangesWithEveryInputThatShapesTheMesh) {
    const NavGeometry base = nav_test::floor_with_block();
    const NavBuildSettings settings;
    const auto key = nav_cache_key(base, settings);
    // The geometry is made afresh here: equal contents must give an equal key, whichever object
    // holds them.
    EXPECT_EQ(nav_cache_key(nav_test::floor_with_block(), settings), key);

    NavGeometry moved_box = nav_test::floor_geometry();
    // The two boxes differ from the base in one number each: the centre's z goes from 10 to 10.5,
    // and the turn from 0 to 1 degree.
    moved_box.add_obstacle({{10.0f, 1.5f, 10.5f}, {3.0f, 1.5f, 3.0f}, 0.0f});
    NavGeometry turned_box = nav_test::floor_geometry();
    turned_box.add_obstacle({{10.0f, 1.5f, 10.0f}, {3.0f, 1.5f, 3.0f}, 1.0f});
    NavGeometry more = base;
    more.add_floor(20, 0, 30, 10);
    EXPECT_NE(nav_cache_key(moved_box, settings), key);
    EXPECT_NE(nav_cache_key(turned_box, settings), key);
    EXPECT_NE(nav_cache_key(more, settings), key);
    EXPECT_NE(nav_cache_key(nav_test::floor_geometry(), settings), key);

    NavBuildSettings wider = settings;
    wider.agent_radius = 0.6f;
    NavBuildSettings tiles = settings;
    tiles.tile_size = 64;
    NavBuildSettings threads = settings;
    threads.threads = 3;
    EXPECT_NE(nav_cache_key(base, wider), key);
    EXPECT_NE(nav_cache_key(base, tiles), key);
    EXPECT_EQ(nav_cache_key(base, threads), key);  // threads do not change the mesh
}

TEST(NavMeshCache, SecondBuildOfTheSameInputLoadsTheStoredMesh) {
    const NavMeshCache cache(fresh_dir("round_trip"));
    const NavMeshBuilder builder;
    const NavGeometry g = nav_test::floor_with_block();

    auto first = cache.obtain(g, builder);
    EXPECT_FALSE(first.from_cache);
    EXPECT_TRUE(first.note.empty()) << first.note;
    EXPECT_TRUE(fs::exists(cache.file_for(nav_cache_key(g, builder.settings()))));

    auto second = cache.obtain(g, builder);
    EXPECT_TRUE(second.from_cache) << second.note;
    EXPECT_EQ(second.mesh.serialize(), first.mesh.serialize());
    const glm::vec3 from{10, 0, 3}, to{10, 0, 17};
    EXPECT_FLOAT_EQ(*second.mesh.path_length(from, to), *first.mesh.path_length(from, to));

    NavGeometry other = g;
    other.add_floor(20, 0, 30, 10);
    EXPECT_FALSE(cache.obtain(other, builder).from_cache);
}

TEST(NavMeshCache, DamagedFileIsRebuiltAndReplaced) {
    const NavMeshCache cache(fresh_dir("damaged"));
    const NavMeshBuilder builder;
    const NavGeometry g = nav_test::floor_geometry(10.0f);
    const auto key = nav_cache_key(g, builder.settings());
    cache.obtain(g, builder);
    const auto good = fs::file_size(cache.file_for(key));
    // Only the last 7 bytes go, so the start of the file still looks right and the loss has to be
    // noticed from its length. The size check after the rebuild shows that the file was written
    // again in full.
    fs::resize_file(cache.file_for(key), good - 7);

    auto rebuilt = cache.obtain(g, builder);
    EXPECT_FALSE(rebuilt.from_cache);
    EXPECT_NE(rebuilt.note.find("truncated"), std::string::npos) << rebuilt.note;
    EXPECT_FALSE(rebuilt.mesh.empty());
    EXPECT_EQ(fs::file_size(cache.file_for(key)), good);
    EXPECT_TRUE(cache.obtain(g, builder).from_cache);
}

TEST(NavMeshCache, FileUnderTheWrongKeyIsNotUsed) {
    const NavMeshCache cache(fresh_dir("wrong_key"));
    const NavMeshBuilder builder;
    const NavGeometry small = nav_test::floor_geometry(10.0f);
    const NavGeometry large = nav_test::floor_geometry(20.0f);
    cache.obtain(small, builder);
    const auto small_key = nav_cache_key(small, builder.settings());
    const auto large_key = nav_cache_key(large, builder.settings());
    // The copied file is intact, so only a key kept inside it can show that it belongs to other
    // geometry.
    fs::copy_file(cache.file_for(small_key), cache.file_for(large_key));

    std::string error;
    EXPECT_FALSE(cache.load(large_key, &error));
    EXPECT_NE(error.find("another key"), std::string::npos) << error;
    EXPECT_FALSE(cache.load(0x1234, &error));  // no file at all is not an error worth a note
}

TEST(NavMeshCache, UnwritableDirectoryStillGivesAMesh) {
    // A plain file takes this path, so no directory can be created below it. The build must still
    // succeed, with the failure told in the note only.
    const fs::path blocker = fresh_dir("blocked");
    { std::ofstream(blocker) << "a file where the directory should be"; }
    const NavMeshCache cache(blocker / "meshes");
    auto result = cache.obtain(nav_test::floor_geometry(10.0f), NavMeshBuilder());
    EXPECT_FALSE(result.from_cache);
    EXPECT_FALSE(result.mesh.empty());
    EXPECT_NE(result.note.find("cache directory"), std::string::npos) << result.note;
    fs::remove(blocker);
}
