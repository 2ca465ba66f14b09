/*
 * Runs the navigation system inside a world with scenes, stepping frames by hand and watching
 * where agents take their objects. Loading a scene supplies geometry and agents; the next world
 * step builds the mesh, or starts a worker on it, and later steps move the agents and write their
 * positions to the objects. The tests then interfere: they add or unload scenes, switch an agent
 * off, move or turn its object, change its speed, or stop time. The last ones cover the cache
 * shared by two worlds and builds on a worker.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/core/installers.hpp"
#include "engine/core/world.hpp"
#include "engine/nav/nav.hpp"
#include "engine/scene/scene.hpp"

using namespace engine;

namespace {

constexpr double dt = 1.0 / 60.0;

// A world with scenes and navigation only, on the fixture content.
struct Game {
    // The order counts: component types are registered and the content is set before the build
    // list is loaded, and the navigation service can be looked up only once the modules are
    // installed. The check is an EXPECT because gtest's ASSERT macros return from the function,
    // which a constructor does not allow.
    Game() {
        register_nav_components();
        world.set_content(std::make_shared<DirectoryContent>(std::string(HC_TEST_DIR) + "/fixtures/streets"));
        EXPECT_EQ(scenes.load_build_list(), "");
        install_modules(world);
        nav = world.service<NavigationSystem>();
    }
    // The scene manager is built on the world, so the world is declared first and destroyed last.
    // The navigation pointer belongs to the world and is not to be deleted here.
    World world;
    SceneManager scenes{world};
    NavigationSystem* nav = nullptr;
};

class NavWorld : public testing::Test {
  protected:
    // Stops a test before its body when the service is missing, as the tests use the pointer
    // without checking it.
    void SetUp() override { ASSERT_NE(nav, nullptr); }

    void load(const char* scene, LoadMode mode = LoadMode::single) {
        ASSERT_TRUE(game.scenes.load(scene, mode));
        // Runs the scene manager's end-of-frame work by hand, so that the scene is in place before
        // the next world step and that step already sees its geometry.
        game.scenes.run(world, Phase::end_of_frame);
    }
    void run(double seconds, const std::function<void()>& each = {}) {
        // The step count is rounded, not cut off: 0.5 s is 30 steps, and a quotient a hair under
        // 30 would otherwise lose one. The callback runs after each step, so it sees the finished
        // frame.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / dt)); i < n; ++i) {
            world.step(dt);
            if (each) each();
        }
    }
    GameObject& object(const char* path) {
        GameObject* o = world.find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    nav_agent& agent(const char* path) { return *object(path).get_component<nav_agent>(); }

    Game game;
    // These two shorthands are initialised from the game above, so they have to stay declared
    // after it.
    World& world = game.world;
    NavigationSystem* nav = game.nav;
};

bool inside_block(Vec3 p) {
    return p.x > 7 && p.x < 13 && p.z > 7 && p.z < 13;
}
// Distance on the ground plane. Height is left out because an agent's height follows the mesh,
// which need not match a target's height exactly.
float flat(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

}  // namespace

TEST_F(NavWorld, SceneGeometryBuildsTheMeshAndAgentsMoveTheirObjects) {
    load("Street");
    world.step(dt);
    EXPECT_EQ(nav->build_count(), 1);
    EXPECT_FALSE(nav->mesh().empty());
    nav_agent& walker = agent("/Walker");
    EXPECT_TRUE(walker.on_mesh());
    EXPECT_FLOAT_EQ(walker.speed, 3.0f);  // from the scene file

    // The scene binding's way in: the operation by name, with an object argument.
    const OperationInfo* op = walker.type().find_operation("set_destination", ArgKind::object);
    ASSERT_NE(op, nullptr);
    op->call(walker, Arg::from_object(&object("/Goal")));
    // The distance must be known straight after the call, with no step in between.
    EXPECT_GT(walker.remaining_distance(), 14.5f);

    GameObject& body = object("/Walker");
    float turned = 0.0f, top_speed = 0.0f;
    run(10.0, [&] {
        EXPECT_FALSE(inside_block(body.position())) << body.position().x << " " << body.position().z;
        // Takes the sideways part of the forward direction, which is 0 while the object faces
        // along z. The 0.3 asked for below means a turn of about 17 degrees.
        turned = std::max(turned, std::abs((body.rotation() * Vec3(0, 0, 1)).x));
        top_speed = std::max(top_speed, glm::length(walker.velocity()));
    });
    EXPECT_LT(flat(body.position(), object("/Goal").position()), 0.1f);
    EXPECT_LT(walker.remaining_distance(), 0.1f);
    EXPECT_GT(turned, 0.3f);
    EXPECT_NEAR(top_speed, 3.0f,
                0.05f);  // the scene's speed, not the default  // the object turned to walk round the block
    EXPECT_EQ(nav->build_count(), 1);  // nothing rebuilt while walking
}

TEST_F(NavWorld, AdditiveSceneExtendsTheMeshAndKeepsAgentsWhereTheyStand) {
    load("Street");
    world.step(dt);
    nav_agent& walker = agent("/Walker");
    walker.set_destination(Vec3(15, 0, 3));
    run(1.0);
    const Vec3 before = object("/Walker").position();
    // A refused destination must not cancel the one under way: the walker is still expected to
    // have a path after the mesh has been rebuilt.
    EXPECT_FALSE(walker.set_destination(Vec3(35, 0, 10)));  // no mesh there yet

    load("Annex", LoadMode::additive);
    world.step(dt);
    EXPECT_EQ(nav->build_count(), 2);
    // One step at 3 m/s covers 0.05 m. The rest of the tolerance is for finding the spot again on
    // the new mesh.
    EXPECT_LT(flat(object("/Walker").position(), before), 0.2f);
    EXPECT_TRUE(walker.has_path());
    nav_agent& courier = agent("/Courier");
    EXPECT_TRUE(courier.on_mesh());
    EXPECT_FLOAT_EQ(courier.stopping_distance, 1.5f);

    ASSERT_TRUE(walker.set_destination(&object("/Far")));
    run(12.0);
    EXPECT_LT(flat(object("/Walker").position(), object("/Far").position()), 0.3f);
}

TEST_F(NavWorld, UnloadingTheSceneTakesItsGeometryAway) {
    load("Street");
    world.step(dt);
    EXPECT_FALSE(nav->mesh().empty());
    load("Empty");
    world.step(dt);
    // Losing geometry counts as a change too, so the step builds a second time and ends with an
    // empty mesh instead of keeping the old one.
    EXPECT_EQ(nav->build_count(), 2);
    EXPECT_TRUE(nav->mesh().empty());
    EXPECT_EQ(nav->crowd().agent_count(), 0u);  // the walker went with its scene
}

TEST_F(NavWorld, DisabledAgentLeavesItsObjectAloneAndRestartsWhereTheObjectIs) {
    load("Street");
    world.step(dt);
    nav_agent& walker = agent("/Walker");
    GameObject& body = object("/Walker");
    walker.set_destination(&object("/Goal"));
    run(0.5);
    walker.set_enabled(false);
    // While disabled, the agent answers as if it had no path, and it refuses new destinations
    // instead of keeping them for later.
    EXPECT_FALSE(walker.has_path());
    EXPECT_EQ(walker.remaining_distance(), 0.0f);
    EXPECT_FALSE(walker.set_destination(&object("/Goal")));
    const Vec3 frozen = body.position();
    run(1.0);
    // Exact equality is meant: a disabled agent must not write the position at all, not even the
    // same spot with a rounding error.
    EXPECT_EQ(body.position(), frozen);

    body.set_position(Vec3(3, 0, 15));  // thrown while limp
    run(0.5);
    walker.set_enabled(true);
    EXPECT_TRUE(walker.on_mesh());
    EXPECT_FALSE(walker.has_path());
    run(0.5);
    // Enabling starts from the object's present place with the old destination forgotten, so the
    // object must neither jump back to where the agent stopped nor walk off.
    EXPECT_LT(flat(body.position(), Vec3(3, 0, 15)), 0.05f);
    ASSERT_TRUE(walker.set_destination(&object("/Goal")));
    run(5.0);
    EXPECT_LT(flat(body.position(), object("/Goal").position()), 0.1f);
}

TEST_F(NavWorld, MovingTheObjectWarpsTheAgentOnToItsDestination) {
    load("Street");
    world.step(dt);
    nav_agent& walker = agent("/Walker");
    GameObject& body = object("/Walker");
    walker.set_destination(&object("/Goal"));
    run(0.5);
    body.set_position(Vec3(16, 0, 16));
    world.step(dt);
    EXPECT_LT(flat(body.position(), Vec3(16, 0, 16)), 0.1f);  // not pulled back
    // The destination survives the move, and the remaining distance is measured anew from the new
    // place rather than carried on along the old path.
    EXPECT_NEAR(walker.remaining_distance(), 6.0f, 0.3f);
    run(3.0);
    EXPECT_LT(flat(body.position(), object("/Goal").position()), 0.1f);
}

TEST_F(NavWorld, TurningTheObjectSetsTheHeadingTheAgentTurnsFrom) {
    load("Street");
    world.step(dt);
    nav_agent& walker = agent("/Walker");
    GameObject& body = object("/Walker");
    body.set_rotation(quat_from_euler_degrees(Vec3(0, -90, 0)));  // faces -x, as a look-at would leave it
    walker.set_destination(Vec3(16, 0, 3));                       // along +x: half a turn away
    // Gives the heading in degrees: 0 along +z, 90 along +x and -90 along -x.
    auto heading = [&] {
        const Vec3 f = body.rotation() * Vec3(0, 0, 1);
        return std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
    };
    world.step(dt);
    // 360 degrees/s: one frame turns 6 degrees on from -90 (from the agent's own 0 it would be +6).
    EXPECT_NEAR(heading(), -96.0f, 0.5f);
    // Half a turn at 360 degrees a second takes 0.5 s, so after a full second the heading must
    // have settled along the path.
    run(1.0);
    EXPECT_NEAR(heading(), 90.0f, 0.5f);
}

TEST_F(NavWorld, FieldsWrittenDirectlyApplyAtTheNextStep) {
    load("Street");
    world.step(dt);
    nav_agent& walker = agent("/Walker");
    GameObject& body = object("/Walker");
    walker.set_destination(&object("/Goal"));
    run(0.5);
    walker.speed = 0.0f;  // as a console "set" or a plain field write would
    const Vec3 at = body.position();
    run(0.5);
    // The agent has to stop within the first step. Slowing down gradually from walking speed would
    // carry it further than a millimetre.
    EXPECT_LT(flat(body.position(), at), 1e-3f);
    walker.set_speed(2.0f);
    EXPECT_LE(glm::length(walker.velocity()), 2.0f + 1e-4f);
    run(0.5);
    // Half a second at 2 m/s is 1 m at most; asking for half of that leaves time to get up to
    // speed again.
    EXPECT_GT(flat(body.position(), at), 0.5f);
}

TEST_F(NavWorld, TimeScaleZeroFreezesAgents) {
    load("Street");
    world.step(dt);
    nav_agent& walker = agent("/Walker");
    walker.set_destination(&object("/Goal"));
    run(0.5);
    world.time().set_time_scale(0.0f);
    const Vec3 at = object("/Walker").position();
    run(1.0);
    // The world still steps 60 times here, but with no scaled time passing the position has to
    // stay exactly the same. The destination is kept, and the walk goes on once the scale is back
    // at 1.
    EXPECT_EQ(object("/Walker").position(), at);
    world.time().set_time_scale(1.0f);
    run(0.2);
    EXPECT_GT(flat(object("/Walker").position(), at), 0.1f);
}

TEST(NavWorldCache, SecondWorldLoadsTheMeshFromTheCache) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "hc_nav_world_cache";
    std::filesystem::remove_all(dir);
    int polygons = 0;
    // Each pass makes a new world and destroys it at the end, so only the directory carries
    // anything over. The first pass builds and stores the mesh, and the second must load one with
    // as many polygons.
    for (bool cached : {false, true}) {
        Game game;
        game.nav->set_cache_directory(dir);
        ASSERT_TRUE(game.scenes.load("Street"));
        game.scenes.run(game.world, Phase::end_of_frame);
        game.world.step(dt);
        EXPECT_EQ(game.nav->last_build_from_cache(), cached);
        if (!cached) polygons = game.nav->mesh().polygon_count();
        EXPECT_EQ(game.nav->mesh().polygon_count(), polygons);
        EXPECT_EQ(game.world.log().count_containing("(cached)"), cached ? 1u : 0u);
    }
    EXPECT_FALSE(std::filesystem::is_empty(dir));
}

// A window's build on a worker: the previous mesh stands while it runs, the crowd moves onto the
// new one the first frame that finds it done, and geometry that changes meanwhile builds again
// after it, so the mesh in the end is the one everything loaded makes at once.
TEST_F(NavWorld, AWorkersBuildTakesOverWhenDoneAndChangesMeanwhileBuildNext) {
    // The reference world gets both scenes before its first step, so a single build covers
    // everything. Its polygon count is what the build in two stages has to reach.
    Game at_once;
    ASSERT_TRUE(at_once.scenes.load("Street"));
    at_once.scenes.run(at_once.world, Phase::end_of_frame);
    ASSERT_TRUE(at_once.scenes.load("Annex", LoadMode::additive));
    at_once.scenes.run(at_once.world, Phase::end_of_frame);
    at_once.world.step(dt);
    ASSERT_EQ(at_once.nav->build_count(), 1);

    nav->set_build_on_worker(true);
    load("Street");
    world.step(dt);
    EXPECT_TRUE(nav->building());
    // The count rises when a finished mesh is taken over, not when a build starts, so it is still
    // 0 while the worker runs.
    EXPECT_EQ(nav->build_count(), 0);
    EXPECT_TRUE(nav->mesh().empty()) << "the mesh from before stands while the worker builds";
    EXPECT_FALSE(agent("/Walker").on_mesh());

    load("Annex", LoadMode::additive);  // joins while the first build runs
    // The loop must keep stepping the world, because a finished build is picked up, and a
    // follow-up started, in a step. The short sleep leaves time to the worker, and the 30 s limit
    // turns a build that does not finish into a failure instead of a hang.
    auto settle = [&] {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (nav->building() && std::chrono::steady_clock::now() < give_up) {
            world.step(dt);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(nav->building());
    };
    settle();
    EXPECT_EQ(nav->build_count(), 2) << "the first build, then the one with the annex";
    EXPECT_EQ(nav->mesh().polygon_count(), at_once.nav->mesh().polygon_count());
    EXPECT_TRUE(agent("/Walker").on_mesh());
    EXPECT_TRUE(agent("/Courier").on_mesh());
    EXPECT_TRUE(agent("/Walker").set_destination(Vec3(35, 0, 10))) << "the annex is on the mesh";

    // rebuild() builds at once, dropping a build still under way.
    load("Empty");
    world.step(dt);
    EXPECT_TRUE(nav->building());
    // This works on the calling thread even though worker builds are switched on, so the empty
    // scene's mesh is in place as soon as the call returns.
    nav->rebuild();
    EXPECT_FALSE(nav->building());
    EXPECT_TRUE(nav->mesh().empty());
    settle();
    EXPECT_TRUE(nav->mesh().empty());
}
