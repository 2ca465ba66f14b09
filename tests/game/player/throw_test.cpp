/*
 * Checks three ways of sending bodies flying. ObjectThrow sits on the hero and takes the body its
 * ray finds; ThrowObject sits on the prop and goes by its distance to the hero; RagdollThrust
 * pushes its own ragdoll when that is switched on. The first two share a cycle: a carried body is
 * kinematic and a child of the hero at the anchor, and the throw frees it and pushes it along the
 * camera's forward. The fixtures build the hero, camera and props from bare objects, mostly
 * without gravity, so that a velocity can be compared with force times step over mass.
 */
#include <string>

#include "combat_world.hpp"
#include "engine/nav/nav_agent.hpp"
#include "game/player/IAmPlayer.hpp"
#include "game/player/ObjectThrow.hpp"
#include "game/player/RagdollHelper.hpp"
#include "game/player/RagdollThrust.hpp"
#include "game/player/ThrowObject.hpp"

namespace combat_test {
namespace {

// Turns degrees into the radians that glm::angleAxis takes.
constexpr float deg = 3.14159265f / 180.0f;

// A hero stand-in facing +z: the pick-up ray from his chest, the carry anchor above his head and a
// camera behind him looking the way he looks.
struct Throwing : Game {
    GameObject* hero = nullptr;
    GameObject* ray = nullptr;
    GameObject* anchor = nullptr;
    GameObject* cam = nullptr;
    game::ObjectThrow* thrower = nullptr;
    int spawned = 0;

    void SetUp() override {
        Game::SetUp();
        hero = &object("Hero");
        ray = &object("RaycastPos", Vec3(0, 1, 0.4f), hero);
        anchor = &object("Anchor", Vec3(0, 2.5f, 0), hero);
        // Not a child of the hero, so a test can turn the camera without turning him.
        cam = &object("Camera", Vec3(0, 2, -4));
        thrower = hero->add_component<game::ObjectThrow>();
        thrower->RaycastPos = ObjectRef(ray);
        thrower->pos = ObjectRef(anchor);
        thrower->cam = ObjectRef(cam);
        thrower->throwForce = 100;
        frames(1);
    }
    GameObject& crate(Vec3 at, float mass = 2) {
        GameObject& c = object("Crate" + std::to_string(++spawned), at);
        c.add_component<box_collider>()->set_size(Vec3(1));
        auto* b = c.add_component<body>();
        b->mass = mass;
        // Without gravity a crate floats at the height of the ray, and after a throw its speed
        // comes from the push alone.
        b->use_gravity = false;
        return c;
    }
    GameObject& enemy(const char* kind, Vec3 at) {
        GameObject& e = spawn(kind, at);
        e.set_name(std::string(kind) + std::to_string(++spawned));
        return e;
    }
    // A turn of -90 degrees about x takes the forward direction from +z to +y.
    void aim_up() { ray->set_rotation(glm::angleAxis(-90 * deg, Vec3(1, 0, 0))); }
    // glm takes w first, so this is the rotation that turns nothing.
    void aim_ahead() { ray->set_rotation(Quat(1, 0, 0, 0)); }
};

TEST_F(Throwing, APressPicksUpTheBodyInFrontAndTheNextThrowsItWhereTheCameraLooks) {
    GameObject& c = crate(Vec3(0, 1, 3));
    frames(2);
    thrower->ThrowButton();
    EXPECT_TRUE(thrower->beingCarried);
    EXPECT_EQ(thrower->objectCarried.get(), &c);
    EXPECT_TRUE(c.get_component<body>()->kinematic);
    EXPECT_EQ(c.parent(), hero);
    EXPECT_FALSE(c.get_component<box_collider>()->enabled());
    EXPECT_NEAR(glm::length(c.position() - anchor->position()), 0, 1e-4f);
    // Carried, it goes where the hero goes.
    hero->set_position(Vec3(5, 0, 0));
    frames(2);
    EXPECT_NEAR(c.position().x, 5, 1e-4f);
    // Aiming at the sky the ray finds nothing, and what is carried is thrown all the same.
    aim_up();
    // Turned away from the hero's own facing, so the velocity checks can tell the camera's
    // direction from his.
    cam->set_rotation(glm::angleAxis(30 * deg, Vec3(0, 1, 0)));
    thrower->ThrowButton();
    EXPECT_FALSE(thrower->beingCarried);
    EXPECT_FALSE(thrower->objectCarried);
    EXPECT_EQ(c.parent(), nullptr);
    EXPECT_FALSE(c.get_component<body>()->kinematic);
    EXPECT_TRUE(c.get_component<box_collider>()->enabled());
    // The throw only hands over the force; the speed shows after the next physics step.
    frames(1);
    // Mass 2 at force 100: a force of 200 along the camera's forward for one physics step.
    const Vec3 expected = cam->forward() * (200.0f * world.time().fixed_delta() / 2.0f);
    const Vec3 v = c.get_component<body>()->velocity();
    EXPECT_NEAR(v.x, expected.x, 1e-3f);
    EXPECT_NEAR(v.y, expected.y, 1e-3f);
    EXPECT_NEAR(v.z, expected.z, 1e-3f);
}

TEST_F(Throwing, NothingPickableLeavesTheHeroIdle) {
    // Out of reach, then a body-less wall in reach.
    crate(Vec3(0, 1, 11));
    frames(2);
    // The crate's near face is at z 10.5, which is 10.1 away from the ray's start at 0.4 and still
    // too far.
    thrower->ThrowButton();
    EXPECT_FALSE(thrower->beingCarried);
    GameObject& wall = object("Wall", Vec3(0, 1, 3));
    wall.add_component<box_collider>()->set_size(Vec3(4, 4, 0.5f));
    frames(2);
    // The wall is well within reach, so it is the missing body that keeps it from being picked up.
    thrower->ThrowButton();
    EXPECT_FALSE(thrower->beingCarried);
    EXPECT_EQ(wall.parent(), nullptr);
    aim_up();
    thrower->ThrowButton();
    EXPECT_FALSE(thrower->beingCarried);
    // A ray starting inside the hero's own body finds him first: he is not picked up.
    wall.set_position(Vec3(0, 1, 60));
    // A radius of 1 encloses the ray's start, 0.4 in front of his axis.
    hero->add_component<capsule_collider>()->radius = 1.0f;
    // Gives him a body like any object that can be carried, so having none is not what spares him;
    // kinematic keeps him from falling.
    hero->add_component<body>()->kinematic = true;
    aim_ahead();
    frames(2);
    thrower->ThrowButton();
    EXPECT_FALSE(thrower->beingCarried);
    EXPECT_EQ(hero->parent(), nullptr);
}

TEST_F(Throwing, AThrownThugGetsUpWithItsAiAndAgentAfterItsTime) {
    struct Case {
        const char* name;
        bool has_get_up;
    };
    for (Case k : {Case{"with a get-up", true}, Case{"without a get-up", false}}) {
        SCOPED_TRACE(k.name);
        GameObject& thug = enemy("Thug", Vec3(0, 0, 2));
        frames(2);
        if (!k.has_get_up) {
            // Without the helper the thrower has to switch AI and agent back on by itself, and at
            // the same time as with it.
            world.destroy_immediate(thug.get_component<game::RagdollHelper>());
            frames(1);
        }
        auto* ai = thug.get_component<ai_controller>();
        auto* agent = thug.get_component<nav_agent>();
        auto* anim = thug.get_component<animator>();
        aim_ahead();
        thrower->ThrowButton();
        ASSERT_EQ(thrower->objectCarried.get(), &thug);
        EXPECT_FALSE(ai->enabled());
        EXPECT_FALSE(agent->enabled());
        EXPECT_TRUE(anim->get_bool("PickedUp"));
        // Just past the 0.1 s for which the PickedUp flag stays up.
        run(0.12);
        EXPECT_FALSE(anim->get_bool("PickedUp"));
        thrower->ThrowButton();
        EXPECT_FALSE(thrower->beingCarried);
        // The checks at 1.4 s and 1.6 s after the throw lie on either side of the 1.5 s the thug
        // stays down.
        run(1.4);
        EXPECT_FALSE(ai->enabled());
        EXPECT_FALSE(agent->enabled());
        run(0.2);
        EXPECT_TRUE(ai->enabled());
        EXPECT_TRUE(agent->enabled());
        world.destroy(&thug);
        hero->set_position(Vec3(0));
        frames(2);
    }
}

TEST_F(Throwing, AThrowRightAfterAPickUpClearsThePickedUpFlagOfWhatWasPickedUp) {
    GameObject& first = enemy("Dummy", Vec3(0, 0, 2));
    frames(2);
    thrower->ThrowButton();
    ASSERT_EQ(thrower->objectCarried.get(), &first);
    frames(2);
    thrower->ThrowButton();  // within 0.1 s: the pending reset finds nothing carried
    EXPECT_FALSE(thrower->beingCarried);
    EXPECT_FALSE(first.get_component<animator>()->get_bool("PickedUp"));
    // A second enemy picked up before the first reset is due keeps its flag for its own 0.1 s.
    GameObject& second = enemy("Dummy", Vec3(0, 0, 2));
    // Out of the ray's way, so that the next press finds the second enemy.
    first.set_position(Vec3(30, 0, 30));
    frames(2);
    thrower->ThrowButton();
    ASSERT_EQ(thrower->objectCarried.get(), &second);
    run(0.04);
    EXPECT_TRUE(second.get_component<animator>()->get_bool("PickedUp"));
    // Now 0.12 s after its own pick-up, the second enemy's flag has to be down.
    run(0.08);
    EXPECT_FALSE(second.get_component<animator>()->get_bool("PickedUp"));
}

TEST_F(Throwing, WhatIsDestroyedInTheHerosHandsLeavesHimFreeToPickUpAgain) {
    GameObject& c = crate(Vec3(0, 1, 3));
    frames(2);
    thrower->ThrowButton();
    ASSERT_TRUE(thrower->beingCarried);
    world.destroy(&c);
    run(0.2);
    GameObject& next = crate(Vec3(0, 1, 3));
    frames(2);
    // One press has to be enough: were the hero still taken to be carrying the destroyed crate,
    // this press would be spent on a throw.
    thrower->ThrowButton();
    EXPECT_TRUE(thrower->beingCarried);
    EXPECT_EQ(thrower->objectCarried.get(), &next);
}

// The older prop: "A" to pick up within 2.5, mouse 0 to throw, mouse 1 to drop, a trigger to drop.
struct Prop : Game {
    GameObject* hero = nullptr;
    GameObject* anchor = nullptr;
    GameObject* cam = nullptr;
    GameObject* prop = nullptr;
    game::ThrowObject* throwable = nullptr;

    void SetUp() override {
        Game::SetUp();
        hero = &object("Hero");
        anchor = &object("Anchor", Vec3(0, 2, 1), hero);
        cam = &object("Camera", Vec3(0, 2, -4));
        prop = &object("Prop", Vec3(0, 0.5f, 2));
        prop->add_component<box_collider>()->set_size(Vec3(0.5f));
        prop->add_component<body>()->mass = 1;
        prop->add_component<audio_source>();
        throwable = prop->add_component<game::ThrowObject>();
        throwable->player = ObjectRef(hero);
        throwable->pos = ObjectRef(anchor);
        throwable->playerCam = ObjectRef(cam);
        throwable->throwForce = 100;
        throwable->soundToPlay = {AssetRef{"sounds/none"}};
        frames(3);
    }
    void tap(const char* button) {
        world.input().set_button(button, true);
        frames(1);
        // Released for a whole frame, so that the next tap counts as a new press.
        world.input().set_button(button, false);
        frames(1);
    }
};

TEST_F(Prop, ReachEndsAtTwoAndAHalf) {
    struct Case {
        float distance;
        bool reach;
    };
    // Keeps the prop at height 0.5, level with the hero, so the distance between them is along z
    // alone.
    prop->get_component<body>()->use_gravity = false;
    // The limit itself still counts as in reach: the hero stands at z -0.5 for 2.5 and at -0.51
    // for 2.51.
    for (Case c : {Case{2.0f, true}, Case{2.5f, true}, Case{2.51f, false}}) {
        hero->set_position(Vec3(0, 0.5f, 2.0f - c.distance));
        frames(1);
        EXPECT_EQ(throwable->hasPlayer, c.reach) << c.distance;
        tap("A");
        EXPECT_EQ(throwable->beingCarried, c.reach) << c.distance;
        // Mouse 1 lets go without a push, so the prop carries no speed into the next case.
        if (throwable->beingCarried) tap("mouse1");
        EXPECT_FALSE(throwable->beingCarried);
        // Being carried took the prop up to the anchor; it goes back so that the next distance is
        // measured from the same spot.
        prop->set_position(Vec3(0, 0.5f, 2));
        frames(1);
    }
}

TEST_F(Prop, PickedUpItRidesTheAnchorThenTheThrowPushesItAlongTheCamera) {
    tap("A");
    ASSERT_TRUE(throwable->beingCarried);
    EXPECT_EQ(prop->parent(), hero);
    EXPECT_TRUE(prop->get_component<body>()->kinematic);
    EXPECT_NEAR(glm::length(prop->position() - anchor->position()), 0, 1e-4f);
    prop->get_component<body>()->use_gravity = false;
    world.input().set_button("mouse0", true);
    // The first frame sees the button and throws; the push then shows in the physics step of the
    // second.
    frames(2);
    world.input().set_button("mouse0", false);
    EXPECT_FALSE(throwable->beingCarried);
    EXPECT_EQ(prop->parent(), nullptr);
    EXPECT_FALSE(prop->get_component<body>()->kinematic);
    // With mass 1, one step at force 100 gives 100 times the step length, along +z because the
    // camera is not turned.
    EXPECT_NEAR(prop->get_component<body>()->velocity().z, 100 * world.time().fixed_delta(), 1e-3f);
}

TEST_F(Prop, ACarriedPropThatTouchesATriggerFallsTheNextFrame) {
    tap("A");
    ASSERT_TRUE(throwable->beingCarried);
    // The anchor is at z 1, so the zone's centre is at 4 and its near face, one unit closer, at 3.
    GameObject& zone = object("Zone", anchor->position() + Vec3(0, 0, 3));
    auto* box = zone.add_component<box_collider>();
    box->set_size(Vec3(2));
    box->set_trigger(true);
    frames(1);
    // The hero walks the prop into the trigger (its near face at 3): the touch drops it at the first
    // frame step after the physics step that found it.
    float dropped_at = 0;
    // The prop's front starts at 1.25 and needs 35 moves of 0.05 to reach the face at 3, so 40 are
    // enough.
    for (int i = 0; i < 40 && throwable->beingCarried; ++i) {
        dropped_at = prop->position().z;
        hero->set_position(hero->position() + Vec3(0, 0, 0.05f));
        frames(1);
    }
    EXPECT_FALSE(throwable->beingCarried);
    // The position was noted before the last move and 0.25 is half the prop's depth, so this is
    // where its front stood just before the drop: at the face or about two moves past it.
    EXPECT_GE(dropped_at + 0.25f, 2.95f);
    EXPECT_LE(dropped_at + 0.25f, 3.11f);
    // The touch has to be used up by the drop, or it would count against the next pick-up.
    EXPECT_FALSE(throwable->touched);
    EXPECT_EQ(prop->parent(), nullptr);
    EXPECT_FALSE(prop->get_component<body>()->kinematic);
}

struct Thrust : Game {
    GameObject& doll(bool power, Quat facing) {
        GameObject& d = object("Ragdoll");
        d.set_rotation(facing);
        // Switched off while it is put together, so the thrust starts only when a test switches
        // the ragdoll on, with its body, strength and kind of kill already set.
        d.set_active(false);
        d.add_component<sphere_collider>()->radius = 0.3f;
        auto* b = d.add_component<body>();
        b->use_gravity = false;
        auto* t = d.add_component<game::RagdollThrust>();
        t->thrust = 500;
        t->rb = b;
        t->isPower = power;
        d.set_position(Vec3(0, 3, 0));
        return d;
    }
};

TEST_F(Thrust, APowerKillFlingsTheRagdollBackwardsOtherwiseTheWayTheHeroFaces) {
    // Seen from the hero the ragdoll lies toward -x, while he faces +x, so the expected push shows
    // that his facing counts and not the line between them.
    GameObject& hero = object("Hero", Vec3(5, 0, 0));
    hero.set_rotation(glm::angleAxis(90 * deg, Vec3(0, 1, 0)));  // facing +x
    hero.add_component<game::IAmPlayer>();
    const Quat facing_z(1, 0, 0, 0);
    struct Case {
        bool power;
        Vec3 way;
    };
    for (Case c : {Case{true, Vec3(0, 0, -1)}, Case{false, Vec3(1, 0, 0)}}) {
        GameObject& d = doll(c.power, facing_z);
        d.set_active(true);
        frames(2);
        const Vec3 v = d.get_component<body>()->velocity();
        EXPECT_GT(glm::dot(v, c.way), 1.0f) << c.power;
        // Takes away the part of the velocity along the expected direction; what is left would be
        // a sideways push.
        EXPECT_NEAR(glm::length(v - c.way * glm::dot(v, c.way)), 0, 1e-3f);
        world.destroy(&d);
        frames(1);
    }
}

TEST_F(Thrust, WithTheHeroSwitchedOffThereIsNoPushAndTheRagdollGoesAfterSixSeconds) {
    GameObject& hero = object("Hero");
    hero.add_component<game::IAmPlayer>();
    // A hero who is switched off is not found, so amPlayer stays empty and there is no direction
    // to push in.
    hero.set_active(false);
    GameObject& d = doll(false, Quat(1, 0, 0, 0));
    d.set_active(true);
    frames(2);
    EXPECT_NEAR(glm::length(d.get_component<body>()->velocity()), 0, 1e-4f);
    EXPECT_FALSE(d.get_component<game::RagdollThrust>()->amPlayer);
    // The handle turns false once the object is gone, while the plain reference must not be used
    // after that.
    const ObjectRef ref(&d);
    // Together with the two frames above this stays just short of 6 s, and the next 0.2 s go past
    // it.
    run(5.9);
    EXPECT_TRUE(ref);
    run(0.2);
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace combat_test
