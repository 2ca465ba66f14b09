/*
 * Loads the Yard scene from the test fixtures into a World and checks that its components and the
 * physics simulation agree. SetUp leaves the scene loaded but not yet stepped; tests then advance
 * it with run or world.step and look objects up by path. Probe components that come with the scene
 * collect trigger and collision callbacks in vectors, which the tests read afterwards. Several
 * tests tell changes that take effect at once, made through setters, from those that need a step
 * first, such as direct field writes, so where a step falls between a change and its check
 * matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/installers.hpp"
#include "engine/core/registrar.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/scene.hpp"

using namespace engine;

namespace {

// Records the trigger steps its object receives, by the other collider's object.
class trigger_probe : public Component {
  public:
    // Names are appended in callback order and never cleared, so a repeated overlap shows as a
    // repeated name.
    std::vector<std::string> enters, exits;
    void on_trigger_enter(Collider& other) { enters.push_back(other.game_object().name()); }
    void on_trigger_exit(Collider& other) { exits.push_back(other.game_object().name()); }
};

// Keeps what each collision enter reported. The contacts are copied into a vector of its own so
// that a test can inspect them after the step is over.
class contact_probe : public Component {
  public:
    struct Seen {
        std::string other;
        std::string own;
        Vec3 relative_velocity;
        std::vector<physics::ContactPoint> contacts;
    };
    std::vector<Seen> seen;
    void on_collision_enter(const Collision& c) {
        seen.push_back({c.game_object()->name(), c.this_collider->game_object().name(), c.relative_velocity,
                        std::vector<physics::ContactPoint>(c.contacts.begin(), c.contacts.end())});
    }
};

constexpr double frame = 1.0 / 60.0;

struct Yard : testing::Test {
    World world;
    // Declared after world because it is built from it; members are destroyed in reverse order, so
    // it goes while world still exists.
    SceneManager scenes{world};
    PhysicsSystem* physics = nullptr;

    // Component types are registered before the scene loads, because the probes come from the
    // scene and no test adds them. The end_of_frame phase is run by hand so that the objects are
    // in place before any world step has moved them.
    void SetUp() override {
        register_physics_components();
        register_component<trigger_probe>("trigger_probe");
        register_component<contact_probe>("contact_probe");
        world.set_content(std::make_shared<DirectoryContent>(std::string(HC_TEST_DIR) + "/fixtures/yard"));
        ASSERT_EQ(scenes.load_build_list(), "");
        install_modules(world);
        physics = world.service<PhysicsSystem>();
        ASSERT_NE(physics, nullptr);
        ASSERT_TRUE(scenes.load("Yard"));
        scenes.run(world, Phase::end_of_frame);
    }
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest whole frame: 0.05 s gives 3 frames and 3.0 s gives 180,
        // even if the division lands just below the whole number.
        for (int i = 0, n = static_cast<int>(seconds / frame + 0.5); i < n; ++i) world.step(frame);
    }
    GameObject& object(const char* path) {
        GameObject* o = world.find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    template <class T>
    T& get(const char* path) {
        T* t = object(path).get_component<T>();
        EXPECT_NE(t, nullptr) << path;
        return *t;
    }
    using Names = std::vector<std::string>;
};

// The fall of 5.5 takes about 1.06 s, so 3 s leaves time to settle. The crate then rests with its
// centre 0.5 above ground level, y 0.
TEST_F(Yard, CrateFallsThroughTheZoneAndLandsOnTheGround) {
    EXPECT_FLOAT_EQ(get<body>("/Crate").mass, 2.0f);
    run(3.0);
    EXPECT_NEAR(object("/Crate").position().y, 0.5f, 0.03f);
    EXPECT_EQ(get<trigger_probe>("/Zone").enters, (Names{"Crate"}));
    EXPECT_EQ(get<trigger_probe>("/Zone").exits, (Names{"Crate"}));
    EXPECT_EQ(get<trigger_probe>("/Crate").enters, (Names{"Zone"}));
    EXPECT_EQ(get<trigger_probe>("/Crate").exits, (Names{"Zone"}));

    const auto& seen = get<contact_probe>("/Crate").seen;
    // One entry even after a long rest on the ground: enter marks the start of a contact and is
    // not repeated while it lasts.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].other, "Ground");
    EXPECT_EQ(seen[0].own, "Crate");
    // The ground's velocity minus the falling crate's: upward, about sqrt(2 g h) after 5.5 m.
    EXPECT_NEAR(seen[0].relative_velocity.y, std::sqrt(2.0f * 9.81f * 5.5f), 0.5f);
    // Without this check the loop below would pass on an empty list.
    ASSERT_FALSE(seen[0].contacts.empty());
    for (const auto& p : seen[0].contacts) {
        EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);  // from the ground toward the crate
        EXPECT_NEAR(p.point.y, 0.0f, 0.25f);   // within a step of travel below the surface
    }
}

TEST_F(Yard, MovingAnObjectPlacesItsBody) {
    run(3.0);
    object("/Crate").set_position({3, 5, 0});
    // Three frames of falling from rest cost less than 0.02 in height, so y must be just under 5:
    // the body took the new place and is moving again from there.
    run(0.05);
    EXPECT_NEAR(object("/Crate").position().x, 3.0f, 1e-4f);
    EXPECT_LT(object("/Crate").position().y, 5.0f);
    EXPECT_GT(object("/Crate").position().y, 4.5f);
    run(2.0);
    EXPECT_NEAR(object("/Crate").position().y, 0.5f, 0.03f);
}

TEST_F(Yard, ChildTriggerOfAKinematicBodyReportsToBothObjectsAndEndsAtOnceWhenSwitchedOff) {
    GameObject& carrier = object("/Carrier");
    // The sensor sits 1 ahead in z; carry it across to the post.
    for (int i = 1; i <= 60; ++i) {
        // Each frame moves the carrier a third of a unit, from x -10 to x 10, so the sensor ends
        // at z -6 where the post stands.
        carrier.set_position({-10.0f + 20.0f * i / 60.0f, 1, -7});
        world.step(frame);
    }
    // The post is told the name of the child that holds the collider, while the carrier, which has
    // the body, hears of the post on its child's behalf.
    EXPECT_EQ(get<trigger_probe>("/Post").enters, (Names{"Sensor"}));
    EXPECT_EQ(get<trigger_probe>("/Carrier").enters, (Names{"Post"}));

    // Switching the sensor off reports the exit there and then, before any further step.
    auto& sensor = get<sphere_collider>("/Carrier/Sensor");
    sensor.set_enabled(false);
    EXPECT_EQ(get<trigger_probe>("/Post").exits, (Names{"Sensor"}));
    EXPECT_EQ(get<trigger_probe>("/Carrier").exits, (Names{"Post"}));
    run(0.2);
    // Still one exit: the steps after the switch must not report the same ending a second time.
    EXPECT_EQ(get<trigger_probe>("/Post").exits.size(), 1u);

    sensor.set_enabled(true);
    run(0.1);
    // Switching it back on inside the post counts as a new overlap, so a second enter follows.
    EXPECT_EQ(get<trigger_probe>("/Post").enters, (Names{"Sensor", "Sensor"}));

    // Destroying it reports the exit as it goes, at the end of that frame.
    world.destroy(&object("/Carrier/Sensor"));
    world.step(frame);
    EXPECT_EQ(world.find("/Carrier/Sensor"), nullptr);
    EXPECT_EQ(get<trigger_probe>("/Post").exits, (Names{"Sensor", "Sensor"}));
    EXPECT_EQ(get<trigger_probe>("/Carrier").exits, (Names{"Post", "Post"}));
}

TEST_F(Yard, RadiusChangeTakesEffectAtOnceAndDirectWritesAtTheNextStep) {
    auto& sensor = get<sphere_collider>("/Carrier/Sensor");
    std::vector<Collider*> found;
    physics->overlap_sphere({-10, 1, 4}, 0.1f, found);
    EXPECT_TRUE(found.empty());
    // The setter reaches the simulation with no step in between, so the very next query finds the
    // larger sphere.
    sensor.set_radius(4.0f);
    physics->overlap_sphere({-10, 1, 4}, 0.1f, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], &sensor);
    // A collider on a child object belongs to the body of its parent.
    EXPECT_EQ(found[0]->attached_body(), &get<body>("/Carrier"));

    sensor.radius = 0.5f;  // as a scene binding or the console would
    physics->overlap_sphere({-10, 1, 4}, 0.1f, found);
    // Still found, because the simulation keeps the radius of 4 until a step picks up the written
    // field.
    EXPECT_EQ(found.size(), 1u);
    run(0.05);
    physics->overlap_sphere({-10, 1, 4}, 0.1f, found);
    EXPECT_TRUE(found.empty());
}

TEST_F(Yard, CapsuleAxisSetterTakesEffectAtOnce) {
    auto& post = get<capsule_collider>("/Post");
    auto hit = physics->raycast({10, 5, -6}, {0, -1, 0}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &post);
    EXPECT_NEAR(hit->point.y, 2.0f, 1e-4f);
    // Upright, the top is half the height above the centre; laid along z it is only one radius
    // above it, so the hit drops from 2 to 1.5.
    post.set_axis(2);
    hit = physics->raycast({10, 5, -6}, {0, -1, 0}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 1.5f, 1e-4f);
    EXPECT_EQ(hit->game_object(), &object("/Post"));
    // The post has a collider but no body, so the hit names an object and a null body.
    EXPECT_EQ(hit->rigidbody(), nullptr);
}

TEST_F(Yard, SceneFileSwitchesAndQueriesNameTheirObjects) {
    auto& spare = get<sphere_collider>("/Spare");
    EXPECT_FALSE(spare.enabled());
    // A collider switched off in the scene file is kept out of the simulation from the start, and
    // set_enabled below brings it in without a step.
    EXPECT_FALSE(spare.in_simulation());
    std::vector<Collider*> found;
    physics->overlap_sphere({-10, 1, 10}, 0.5f, found);
    EXPECT_TRUE(found.empty());
    spare.set_enabled(true);
    physics->overlap_sphere({-10, 1, 10}, 0.5f, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->game_object().name(), "Spare");

    // A ray hit names the collider's object and body.
    auto hit = physics->raycast({0, 20, 0}, {0, -1, 0}, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->game_object(), &object("/Crate"));
    EXPECT_EQ(hit->rigidbody(), &get<body>("/Crate"));
    // Between the crate and the zone: the zone's trigger volume answers unless triggers are skipped.
    hit = physics->raycast({0, 5, 0}, {0, -1, 0}, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->game_object(), &object("/Zone"));
    // With triggers skipped the ray passes through the zone and meets the ground at y 0, a
    // distance of 5.
    hit = physics->raycast({0, 5, 0}, {0, -1, 0}, 100.0f, {physics::all_layers, false});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->game_object(), &object("/Ground"));
    EXPECT_NEAR(hit->distance, 5.0f, 1e-4f);
}

TEST_F(Yard, ReparentedColliderJoinsItsNewBody) {
    GameObject& post_object = object("/Post");
    auto& post = get<capsule_collider>("/Post");
    EXPECT_EQ(post.attached_body(), nullptr);
    post_object.set_parent(&object("/Carrier"));
    // The change of parent is followed by a few steps before the attachment is checked, both here
    // and after the detach below.
    run(0.05);
    EXPECT_EQ(post.attached_body(), &get<body>("/Carrier"));
    // It now rides with the carrier.
    object("/Carrier").set_position({-10, 1, 20});
    run(0.05);
    std::vector<Collider*> found;
    physics->overlap_sphere(post_object.position(), 0.1f, found);
    // Searches the results instead of expecting one hit, since other colliders may also lie near
    // that point.
    EXPECT_NE(std::find(found.begin(), found.end(), &post), found.end());
    post_object.set_parent(nullptr);
    run(0.05);
    EXPECT_EQ(post.attached_body(), nullptr);
}

// Builds a fresh World for each run, so nothing carries over but the type registry, which is
// registered again each time and must accept that.
TEST(YardRuns, SameSceneAndStepsGiveTheSamePoses) {
    auto pose_after = [](int frames) {
        register_physics_components();
        register_component<trigger_probe>("trigger_probe");
        register_component<contact_probe>("contact_probe");
        World world;
        SceneManager scenes{world};
        world.set_content(std::make_shared<DirectoryContent>(std::string(HC_TEST_DIR) + "/fixtures/yard"));
        scenes.load_build_list();
        install_modules(world);
        scenes.load("Yard");
        scenes.run(world, Phase::end_of_frame);
        for (int i = 0; i < frames; ++i) world.step(frame);
        GameObject* crate = world.find("/Crate");
        return std::pair(crate->position(), crate->rotation());
    };
    const auto a = pose_after(200);
    const auto b = pose_after(200);
    // Compares bytes, not values within a tolerance, so a difference in the last bit of any
    // coordinate fails.
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
}

// The expected lists fix both the names and their order, so adding, renaming or moving a
// registered field must be matched here.
TEST_F(Yard, RegisteredFieldsInOrder) {
    auto names = [](const char* type) {
        std::vector<std::string> out;
        for (const FieldInfo& f : Registry::instance().find(type)->fields) out.push_back(f.name);
        return out;
    };
    EXPECT_EQ(names("body"), (Names{"mass", "drag", "kinematic", "use_gravity", "freeze_rotation"}));
    EXPECT_EQ(names("box_collider"), (Names{"size", "center", "trigger", "enabled"}));
    EXPECT_EQ(names("sphere_collider"), (Names{"radius", "center", "trigger", "enabled"}));
    EXPECT_EQ(names("capsule_collider"), (Names{"radius", "height", "axis", "center", "trigger", "enabled"}));
    // The "enabled" field is the component's own switch.
    auto& spare = get<sphere_collider>("/Spare");
    const FieldInfo* enabled = spare.type().find_field("enabled");
    // Here write turns the component's value into JSON and read applies JSON to the component.
    EXPECT_EQ(enabled->write(spare), Json(false));
    ReadContext ctx;
    // Reading the field acts like the setter: the collider joins the simulation with no step
    // taken.
    enabled->read(spare, Json(true), ctx);
    EXPECT_TRUE(spare.enabled());
    EXPECT_TRUE(spare.in_simulation());
}

TEST_F(Yard, BodyFieldsAndForcesReachTheSimulation) {
    auto& crate = get<body>("/Crate");
    run(3.0);
    crate.set_use_gravity(false);
    crate.set_kinematic(false);
    object("/Crate").set_position({0, 10, 0});
    run(0.05);
    crate.add_explosion_force(100.0f, {0, 10, -4}, 10.0f, 0.0f, physics::ForceMode::impulse);
    // The blast centre is 4 away with a radius of 10, leaving 1 - 4/10 = 0.6 of the impulse; 100 *
    // 0.6 / 2 gives a speed of 30 along +z.
    EXPECT_NEAR(crate.velocity().z, 100.0f * 0.6f / 2.0f, 1e-3f);  // mass 2 from the scene
    crate.drag = 5.0f;  // written directly: applies from the next step on
    const float before = crate.velocity().z;
    world.step(frame);
    EXPECT_LT(crate.velocity().z, before);
    EXPECT_GT(object("/Crate").position().z, 0.0f);
    EXPECT_NEAR(object("/Crate").position().y, 10.0f, 1e-3f);

    // The crate is still moving when it turns kinematic, yet it must stay exactly where it is, so
    // that speed may not carry over.
    crate.set_kinematic(true);
    const Vec3 held = object("/Crate").position();
    run(0.5);
    EXPECT_EQ(object("/Crate").position(), held);
}

TEST_F(Yard, StepsFollowTheFixedDeltaAndStopAtTimeScaleZero) {
    const auto before = physics->simulation().steps_run();
    world.time().set_fixed_delta(0.01f);
    run(1.0);
    // One second at 0.01 per step is 100 steps. A frame of 1/60 s holds about 1.67 steps, so the
    // count may be off by one for time left over at either end.
    EXPECT_NEAR(static_cast<double>(physics->simulation().steps_run() - before), 100.0, 1.0);
    world.time().set_time_scale(0.0f);
    const Vec3 at = object("/Crate").position();
    const auto frozen = physics->simulation().steps_run();
    run(0.5);
    // At time scale zero frames still run, but they add no simulated time and so trigger no fixed
    // step.
    EXPECT_EQ(physics->simulation().steps_run(), frozen);
    EXPECT_EQ(object("/Crate").position(), at);
}

}  // namespace
