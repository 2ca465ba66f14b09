/*
 * Builds meshes from small hand-made scenes and compares walkable spots, paths and stored bytes
 * with numbers worked out from the geometry. Most tests go from NavGeometry through NavMeshBuilder
 * to a NavMesh and then query it; the open floor and the block scene are built once and shared,
 * read-only, between tests. Parameterised suites cover slopes and box obstacles. Others check that
 * tiles join, that the thread count leaves the bytes unchanged, that a serialised mesh survives
 * the round trip, and that bad images, settings and input are refused with a usable reason.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "nav_test_scenes.hpp"
#include "tests/support/case_name.hpp"

using namespace engine;
using nav_test::block_mesh;
using nav_test::open_floor_mesh;

namespace {

// Narrow sideways, so that only polygons close to the probe are candidates, but tall, because the
// mesh surface lies only roughly at the height of the geometry.
const glm::vec3 tight{0.3f, 3.0f, 0.3f};

// On the mesh right there: the nearest point is the probe itself, seen from above. (A polygon whose
// bounds merely overlap the probe's box gives a point further off.)
bool walkable_at(const NavMesh& mesh, glm::vec3 p) {
    auto q = mesh.nearest_point(p, tight);
    // Height is left out of the comparison; only a sideways shift shows that the probe was off the
    // mesh. Finding no point at all also counts as not walkable.
    return q && std::hypot(q->x - p.x, q->z - p.z) < 0.01f;
}

}  // namespace

TEST(NavMesh, FloorIsWalkableWithAClearanceAtItsEdges) {
    // The reference stays valid after the returned shared_ptr is gone, because the static pointer
    // in open_floor_mesh() keeps the mesh alive.
    const NavMesh& mesh = *open_floor_mesh();
    EXPECT_FALSE(mesh.empty());
    auto p = mesh.nearest_point({5.0f, 1.0f, 5.0f});
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->y, 0.0f, 0.15f);
    EXPECT_NEAR(p->x, 5.0f, 1e-3f);
    // The floor's rim is eroded by the agent radius.
    EXPECT_TRUE(walkable_at(mesh, {1.0f, 0.0f, 10.0f}));
    EXPECT_FALSE(walkable_at(mesh, {0.1f, 0.0f, 10.0f}));
    auto rim = mesh.nearest_point({0.0f, 0.0f, 10.0f}, {2.0f, 2.0f, 2.0f});
    ASSERT_TRUE(rim);
    // The agent radius is 0.5 m, but erosion goes by whole cells: with 0.2 m cells, three of them
    // make 0.6 m. The range leaves room for that rounding.
    EXPECT_GE(rim->x, 0.4f);
    EXPECT_LE(rim->x, 0.9f);
}

TEST(NavMesh, ObstacleCarvesAHoleWiderThanItselfByTheAgentRadius) {
    const NavMesh& mesh = *block_mesh();
    EXPECT_FALSE(walkable_at(mesh, {10.0f, 0.0f, 10.0f}));
    EXPECT_FALSE(walkable_at(mesh, {10.0f, 3.0f, 10.0f}));  // nor its top
    EXPECT_FALSE(walkable_at(mesh, {10.0f, 0.0f, 13.2f}));  // within a radius of its side
    EXPECT_TRUE(walkable_at(mesh, {10.0f, 0.0f, 14.2f}));
    // The probe lies inside the block, 0.5 m from its side at z = 13. The 2 m search reaches the
    // floor beyond, where the nearest point must keep clear of the side as well.
    auto outside = mesh.nearest_point({10.0f, 0.0f, 12.5f}, {2.0f, 2.0f, 2.0f});
    ASSERT_TRUE(outside);
    EXPECT_GE(outside->z, 13.3f);
}

TEST(NavMesh, PathGoesRoundTheObstacle) {
    const NavMesh& mesh = *block_mesh();
    NavPath path = mesh.find_path({10.0f, 0.0f, 3.0f}, {10.0f, 0.0f, 17.0f});
    ASSERT_EQ(path.status, NavPathStatus::complete);
    // Two corners would be the straight line through the block, so a way round needs at least one
    // more between start and end.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(path.corners.front().z, 3.0f, 1e-3f);
    EXPECT_NEAR(path.corners.back().z, 17.0f, 1e-3f);
    // Round a corner of the 6 m block, at least 3.5 m off the straight line.
    EXPECT_GT(path.length, 2.0f * std::sqrt(3.5f * 3.5f + 4.0f * 4.0f) - 0.5f);
    // Passing 3.5 m to the side, by z = 6.5 and z = 13.5, takes about 4.95 + 7 + 4.95 = 16.9 m.
    // The limit of 20 m allows some slack but no long detour.
    EXPECT_LT(path.length, 20.0f);
    for (std::size_t i = 1; i < path.corners.size(); ++i) {
        // A fraction of 1 is not needed: the end of one segment is the start of the next, and the
        // final corner was checked above.
        for (float t : {0.0f, 0.25f, 0.5f, 0.75f}) {
            const glm::vec3 p = path.corners[i - 1] + t * (path.corners[i] - path.corners[i - 1]);
            EXPECT_FALSE(nav_test::inside_block(p)) << p.x << " " << p.z;
        }
    }
    // The reported length must be the sum over the corners, and path_length() must agree with it
    // without handing out the corners.
    float sum = 0.0f;
    for (std::size_t i = 1; i < path.corners.size(); ++i)
        sum += glm::length(path.corners[i] - path.corners[i - 1]);
    EXPECT_NEAR(sum, path.length, 1e-3f);
    auto length = mesh.path_length({10.0f, 0.0f, 3.0f}, {10.0f, 0.0f, 17.0f});
    ASSERT_TRUE(length);
    EXPECT_FLOAT_EQ(*length, path.length);
}

TEST(NavMesh, UnreachableEndGivesAPartialPathToTheClosestPoint) {
    NavGeometry g;
    g.add_floor(0.0f, 0.0f, 10.0f, 10.0f);
    g.add_floor(15.0f, 0.0f, 25.0f, 10.0f);  // an island across a 5 m gap
    const NavMesh mesh = NavMeshBuilder().build(g);
    // Both ends lie on the mesh, so the search has a start and a goal but no link between them.
    // That is what separates a partial path from none.
    NavPath path = mesh.find_path({2.0f, 0.0f, 5.0f}, {20.0f, 0.0f, 5.0f});
    ASSERT_EQ(path.status, NavPathStatus::partial);
    EXPECT_GT(path.corners.back().x, 9.0f);  // the rim, eroded by the radius in whole cells
    EXPECT_LT(path.corners.back().x, 9.5f);
    EXPECT_NEAR(path.corners.back().z, 5.0f, 0.3f);
    // Start and goal share z = 5, so the way to the rim is straight: from x = 2 to about 9.4 it is
    // some 7.4 m long.
    EXPECT_NEAR(path.length, path.corners.back().x - 2.0f, 0.05f);
}

TEST(NavMesh, EndsOffTheMeshFindNothing) {
    const NavMesh& mesh = *open_floor_mesh();
    EXPECT_EQ(mesh.find_path({50.0f, 0.0f, 50.0f}, {5.0f, 0.0f, 5.0f}).status, NavPathStatus::none);
    // The second end is above the middle of the floor but 30 m up, so the search for an end is
    // limited in height as well as sideways.
    EXPECT_EQ(mesh.find_path({5.0f, 0.0f, 5.0f}, {5.0f, 30.0f, 5.0f}).status, NavPathStatus::none);
    EXPECT_FALSE(mesh.path_length({5.0f, 0.0f, 5.0f}, {50.0f, 0.0f, 50.0f}));
    EXPECT_FALSE(mesh.nearest_point({50.0f, 0.0f, 50.0f}));
}

TEST(NavMesh, EmptyGeometryGivesAnEmptyMesh) {
    NavGeometry g;
    g.add_obstacle({{0.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, 0.0f});  // a box alone has no floor
    // Obstacles only take floor away. Without any floor the build returns an empty mesh rather
    // than throwing, and queries on it find nothing, as on a default-constructed NavMesh.
    const NavMesh mesh = NavMeshBuilder().build(g);
    EXPECT_TRUE(mesh.empty());
    EXPECT_EQ(mesh.tile_count(), 0);
    EXPECT_FALSE(mesh.nearest_point({0.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(NavMesh().nearest_point({0.0f, 0.0f, 0.0f}));
}

struct SlopeCase {
    float degrees;
    bool flipped;  // the other winding
    bool walkable;
};

class NavMeshSlope : public testing::TestWithParam<SlopeCase> {};

TEST_P(NavMeshSlope, WalkableBySlopeWhicheverWayItWinds) {
    const SlopeCase c = GetParam();
    // The quad rises over a run of 10 m: 30 degrees gives about 5.77 m and 60 degrees about 17.3
    // m. The middle, at x = 5, is therefore at half the rise, which is where the probe goes.
    const float rise = 10.0f * std::tan(c.degrees * 3.14159265f / 180.0f);
    const glm::vec3 a{0, 0, 0}, b{0, 0, 10}, cc{10, rise, 10}, d{10, rise, 0};
    NavGeometry g;
    // Listing the same corners the other way round turns the face's normal over. A slope test that
    // trusted the sign of the normal would take one of the two windings for a ceiling.
    if (c.flipped)
        g.add_quad(a, d, cc, b);
    else
        g.add_quad(a, b, cc, d);
    const NavMesh mesh = NavMeshBuilder().build(g);
    EXPECT_EQ(walkable_at(mesh, {5.0f, rise / 2, 5.0f}), c.walkable);
}

INSTANTIATE_TEST_SUITE_P(Slopes, NavMeshSlope,
                         testing::Values(SlopeCase{0, false, true}, SlopeCase{0, true, true},
                                         SlopeCase{30, false, true}, SlopeCase{30, true, true},
                                         SlopeCase{60, false, false}, SlopeCase{60, true, false}),
                         [](const auto& info) {
                             // gtest accepts only letters, digits and underscores in these names
                             // and wants them unique, while the text made here contains spaces;
                             // the index goes along to tell cases apart.
                             return hc_test::case_name(
                                 std::to_string(int(info.param.degrees)) +
                                     (info.param.flipped ? " degrees flipped" : " degrees"),
                                 info.index);
                         });

// The box is given as centre, half extents and turn in degrees: {10, 3.5, 10} with {2, 0.5, 2} is
// 4 m wide and spans heights 3 to 4.
struct BoxCase {
    const char* name;
    NavBox box;
    glm::vec3 probe;
    bool walkable;
};

class NavMeshBoxes : public testing::TestWithParam<BoxCase> {};

TEST_P(NavMeshBoxes, ObstacleShapes) {
    const BoxCase c = GetParam();
    NavGeometry g = nav_test::floor_geometry();
    g.add_obstacle(c.box);
    const NavMesh mesh = NavMeshBuilder().build(g);
    EXPECT_EQ(walkable_at(mesh, c.probe), c.walkable) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, NavMeshBoxes,
    testing::Values(
        // A 1 m high box hangs 0.5 m over the floor: too low to walk under.
        BoxCase{"low overhang", {{10, 1.0f, 10}, {2, 0.5f, 2}, 0}, {10, 0, 10}, false},
        // The same box 3 m up leaves room beneath.
        BoxCase{"high overhang", {{10, 3.5f, 10}, {2, 0.5f, 2}, 0}, {10, 0, 10}, true},
        // A kerb lower than the climb height is stepped onto.
        BoxCase{"kerb", {{10, 0.15f, 10}, {3, 0.15f, 3}, 0}, {10, 0.3f, 10}, true},
        // Turned 45 degrees, a 2 m box reaches 2.8 m along the diagonal but not along the axis.
        BoxCase{"turned, corner", {{10, 1, 10}, {2, 1, 2}, 45}, {10, 0, 12.5f}, false},
        BoxCase{"turned, flat side", {{10, 1, 10}, {2, 1, 2}, 45}, {12.6f, 0, 12.6f}, true},
        BoxCase{"unturned, corner", {{10, 1, 10}, {2, 1, 2}, 0}, {12.3f, 0, 12.3f}, false}),
    [](const auto& info) { return hc_test::case_name(info.param.name, info.index); });

TEST(NavMesh, TilesJoinIntoOneMesh) {
    NavBuildSettings s;
    s.tile_size = 32;  // 6.4 m tiles over a 40 m floor
    NavGeometry g = nav_test::floor_geometry(40.0f);
    const NavMesh mesh = NavMeshBuilder(s).build(g);
    // 40 / 6.4 is 6.25, so a side has six full tiles and a strip of 1.6 m. Counting only the full
    // ones gives 6 x 6 = 36.
    EXPECT_GE(mesh.tile_count(), 36);
    NavPath path = mesh.find_path({2.0f, 0.0f, 2.0f}, {38.0f, 0.0f, 38.0f});
    // The diagonal crosses many tile borders. Were neighbouring tiles not linked, the path would
    // stop at a border and come back partial.
    ASSERT_EQ(path.status, NavPathStatus::complete);
    EXPECT_NEAR(path.length, std::sqrt(2.0f) * 36.0f, 0.5f);
}

TEST(NavMesh, SameInputBuildsTheSameBytesWithAnyThreadCount) {
    NavGeometry g = nav_test::floor_geometry(40.0f);
    g.add_obstacle({{20, 1, 20}, {4, 1, 2}, 30});
    g.add_obstacle({{8, 1, 30}, {1, 1, 5}, 0});
    NavBuildSettings one;
    one.tile_size = 32;
    one.threads = 1;
    NavBuildSettings many = one;
    many.threads = 6;
    // Comparing one thread with six shows that the split of work does not matter; comparing six
    // with six shows that the order in which threads finish does not either. The cache key relies
    // on this when it ignores the thread count.
    const auto a = NavMeshBuilder(one).build(g).serialize();
    const auto b = NavMeshBuilder(many).build(g).serialize();
    const auto c = NavMeshBuilder(many).build(g).serialize();
    EXPECT_EQ(a, b);
    EXPECT_EQ(b, c);
}

TEST(NavMesh, SerialisedMeshAnswersTheSame) {
    const NavMesh& mesh = *block_mesh();
    const auto bytes = mesh.serialize();
    std::string error;
    auto copy = NavMesh::deserialize(bytes, &error);
    ASSERT_TRUE(copy) << error;
    EXPECT_EQ(copy->polygon_count(), mesh.polygon_count());
    EXPECT_EQ(copy->tile_count(), mesh.tile_count());
    EXPECT_FLOAT_EQ(copy->agent_shape().radius, 0.5f);
    const glm::vec3 from{10, 0, 3}, to{10, 0, 17};
    EXPECT_FLOAT_EQ(*copy->path_length(from, to), *mesh.path_length(from, to));
    // Writing the copy out again must give identical bytes, which catches data that is lost on
    // loading but that the queries above do not touch.
    EXPECT_EQ(copy->serialize(), bytes);
}

TEST(NavMesh, DamagedImagesAreRejectedWithAReason) {
    const auto good = block_mesh()->serialize();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    // The flipped image changes a single bit in the middle, so its length and its start still
    // match and only a check of the contents can catch it. The image with one byte too many is
    // refused for the same reason as one cut short, because its length is not the expected one.
    auto flipped = good;
    flipped[good.size() / 2] ^= 0x40;
    auto bad_magic = good;
    bad_magic[0] = 'X';
    auto longer = good;
    longer.push_back(0);
    const std::vector<Case> cases = {
        {"empty", {}, "shorter"},
        {"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 40), "shorter"},
        {"truncated", std::vector<std::uint8_t>(good.begin(), good.end() - 10), "truncated"},
        {"longer", longer, "truncated"},
        {"flipped bit", flipped, "damaged"},
        {"bad magic", bad_magic, "magic"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(NavMesh::deserialize(c.bytes, &error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

TEST(NavMesh, BadSettingsNameTheSetting) {
    struct Case {
        const char* setting;
        // A plain function pointer is enough, since the lambdas below capture nothing. Each one
        // spoils a single field of otherwise default settings, so the error can only be about that
        // field.
        void (*spoil)(NavBuildSettings&);
    };
    const Case cases[] = {
        {"cell_size", [](NavBuildSettings& s) { s.cell_size = 0; }},
        {"cell_height", [](NavBuildSettings& s) { s.cell_height = -1; }},
        {"agent_radius", [](NavBuildSettings& s) { s.agent_radius = -0.1f; }},
        {"agent_height", [](NavBuildSettings& s) { s.agent_height = 0.1f; }},
        {"max_slope_degrees", [](NavBuildSettings& s) { s.max_slope_degrees = 90; }},
        {"tile_size", [](NavBuildSettings& s) { s.tile_size = 4; }},
        {"threads", [](NavBuildSettings& s) { s.threads = -2; }},
    };
    for (const Case& c : cases) {
        NavBuildSettings s;
        c.spoil(s);
        try {
            // Settings are checked in the constructor, before there is any geometry. The line
            // after this one is reached only if nothing was thrown.
            NavMeshBuilder builder(s);
            ADD_FAILURE() << c.setting << " accepted";
        } catch (const NavBuildError& e) {
            EXPECT_NE(std::string(e.what()).find(c.setting), std::string::npos) << e.what();
        }
    }
}

TEST(NavMesh, WorldTooLargeForItsTilesIsAnError) {
    NavBuildSettings s;
    s.tile_size = 16;
    s.cell_size = 0.1f;  // 1.6 m tiles
    NavGeometry g;
    // 500 m in tiles of 1.6 m makes 313 a side, nearly 98,000 in all. The builder must refuse with
    // its own error type rather than return a mesh with parts left out.
    g.add_floor(0, 0, 500, 500);
    EXPECT_THROW(NavMeshBuilder(s).build(g), NavBuildError);
}

TEST(NavGeometry, MeshInputIsChecked) {
    NavGeometry g;
    const glm::vec3 v[3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // With three vertices the highest valid index is 2, so 3 is just past the end. The other bad
    // list has two indices, which do not make a whole triangle.
    const std::uint32_t past[3] = {0, 1, 3};
    const std::uint32_t partial[2] = {0, 1};
    EXPECT_THROW(g.add_mesh(v, past), std::out_of_range);
    EXPECT_THROW(g.add_mesh(v, partial), std::invalid_argument);
    // Both refused calls must leave the geometry untouched, so the input has to be checked before
    // anything is appended.
    EXPECT_TRUE(g.empty());
    const std::uint32_t ok[3] = {0, 1, 2};
    g.add_mesh(v, ok);
    g.add_mesh(v, ok);
    EXPECT_EQ(g.triangle_count(), 2u);
    EXPECT_EQ(g.indices()[3], 3u);  // the second mesh's indices are offset past the first's vertices
}

TEST(NavGeometry, BoundsCoverTurnedObstacles) {
    NavGeometry g;
    g.add_obstacle({{0, 1, 0}, {1, 1, 1}, 45});
    const NavBounds b = g.bounds();
    // Turned by 45 degrees, the corner of a box with half extents of 1 m points along the axis, at
    // the square root of 2, about 1.414 m. Bounds taken from the half extents alone would stop at
    // 1. The turn leaves the height at 0 to 2 m.
    EXPECT_NEAR(b.max.x, std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(b.min.z, -std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(b.max.y, 2.0f, 1e-6f);
    EXPECT_NEAR(b.min.y, 0.0f, 1e-6f);
}
