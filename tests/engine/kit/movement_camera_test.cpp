/*
 * Steps a small world frame by frame and checks where the follow camera ends up, how device input
 * reaches hero and camera, and how two timed effects behave when their object is shown again.
 * CameraYard adds a camera with three framings to the shared yard, and InputYard puts a hero, his
 * input and that camera on solid ground. The tests change a target, stick or state, advance time,
 * then read the result, because most effects appear only after a frame.
 */
#include "movement_yard.hpp"

namespace movement_test {
namespace {

// Sets just the name and framing; everything else, such as the pitch limits checked below, keeps
// its default.
camera_state_values state(const char* name, float distance, float height) {
    camera_state_values s;
    s.name = name;
    s.distance = distance;
    s.height = height;
    return s;
}

struct CameraYard : Yard {
    third_person_camera& camera(GameObject& target) {
        GameObject* o = world.create_object("Camera");
        third_person_camera* c = o->add_component<third_person_camera>();
        c->target = &target;
        // The order counts: the pitch test reads its limits from the first entry, and a later test
        // drops "Strafing" with pop_back.
        c->states = {state("Default", 4, 1.5f), state("RageMode", 7, 1.0f), state("Strafing", 2, 1.6f)};
        c->pitch = 0;
        return *c;
    }
    // Shorter than the yard's fixed step of 0.02 s, so frames and fixed steps do not pair up here
    // as they do in steps().
    void frame() { world.step(1.0 / 60.0); }
};

TEST_F(CameraYard, SitsBehindTheTargetAtTheStatesFraming) {
    GameObject& target = *world.create_object("Target");
    third_person_camera& cam = camera(target);
    frame();
    frame();
    EXPECT_NEAR(glm::distance(cam.game_object().position(), Vec3(0, 1.5f, -4)), 0.0f, 1e-3f);
    EXPECT_GT(glm::dot(cam.game_object().forward(), Vec3(0, 0, 1)), 0.999f);
    // Full deflection for 0.5 s gives the 90 degrees, so the default rate is 180 degrees a second.
    // Looking along +X puts the camera 4 units to the target's -X side.
    cam.look(Vec2(1, 0), 0.5f);  // 90 degrees to the right
    frame();
    EXPECT_NEAR(glm::distance(cam.game_object().position(), Vec3(-4, 1.5f, 0)), 0.0f, 1e-3f);
    EXPECT_GT(glm::dot(cam.planar_forward(), Vec3(1, 0, 0)), 0.999f);
}

TEST_F(CameraYard, PitchStaysWithinTheStatesLimits) {
    GameObject& target = *world.create_object("Target");
    third_person_camera& cam = camera(target);
    // Ten seconds of full stick overshoots the range, so the limit itself is what gets read.
    // Negative y raises the pitch, positive y lowers it.
    cam.look(Vec2(0, -1), 10.0f);
    EXPECT_FLOAT_EQ(cam.pitch, cam.states[0].max_pitch);
    cam.look(Vec2(0, 1), 10.0f);
    EXPECT_FLOAT_EQ(cam.pitch, cam.states[0].min_pitch);
}

TEST_F(CameraYard, EasesToANamedStateAndIgnoresUnknownNames) {
    GameObject& target = *world.create_object("Target");
    third_person_camera& cam = camera(target);
    frame();
    cam.change_state("NoSuchState");
    EXPECT_EQ(cam.current_state, "Default");
    cam.change_state("RageMode");
    EXPECT_EQ(cam.current_state, "RageMode");
    frame();
    // The state's name switches at once but the framing eases, so one frame later the distance
    // lies strictly between 4 and 7.
    const float early = cam.framing().distance;
    EXPECT_GT(early, 4.0f);
    EXPECT_LT(early, 7.0f);
    for (int i = 0; i < 180; ++i) frame();
    EXPECT_NEAR(cam.framing().distance, 7.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(cam.game_object().position(), Vec3(0, 1.0f, -7)), 0.0f, 1e-2f);
}

TEST_F(CameraYard, FollowSpeedLetsThePivotCatchUpWithAJump) {
    GameObject& target = *world.create_object("Target");
    third_person_camera& cam = camera(target);
    cam.follow_speed = 10;
    frame();
    target.set_position(Vec3(0, 0, 1));
    frame();
    // The camera rested at z -4, so this is the share of the one-unit jump made up in one frame.
    // Speed 10 over 1/60 s closes roughly a sixth of the gap.
    const float z = cam.game_object().position().z + 4.0f;
    EXPECT_GT(z, 0.05f);
    EXPECT_LT(z, 0.5f);
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_NEAR(cam.game_object().position().z, -3.0f, 1e-3f);
}

TEST_F(CameraYard, SomethingSolidBehindPullsTheCameraIn) {
    GameObject& target = *world.create_object("Target");
    box("Wall", Vec3(0, 1.5f, -2), Vec3(4, 4, 0.2f));  // near face at z -1.9
    third_person_camera& cam = camera(target);
    frame();
    frame();
    // The wall's near face is at -1.9 and the camera stops 0.2 in front of it, instead of at -4.
    EXPECT_NEAR(cam.game_object().position().z, -1.7f, 1e-3f);
    // Its own body never blocks the view of the hero.
    world.destroy_immediate(world.find("/Wall"));
    hero_controller& h = hero(Vec3(0, 0, 0));
    cam.target = &h.game_object();
    // A child of the hero, hung at pivot height between him and the camera, where a separate
    // object would pull the camera in. There is no ground here, so only z is compared, relative to
    // the hero.
    GameObject* shield = world.create_object("Shield", persistent_scene, &h.game_object());
    shield->set_local_position(Vec3(0, 1.5f, -0.8f));
    shield->add_component<box_collider>()->set_size(Vec3(1, 1, 0.1f));
    frame();
    frame();
    EXPECT_NEAR(cam.game_object().position().z, h.game_object().position().z - 4.0f, 0.05f);
}

struct InputYard : CameraYard {
    hero_controller* h = nullptr;
    third_person_input* input = nullptr;
    third_person_camera* cam = nullptr;

    // The base set-up comes first because it registers the components and installs the modules.
    // The links between input, hero and camera are not assigned here; the 15 steps at the end let
    // them form and the hero settle.
    void SetUp() override {
        CameraYard::SetUp();
        ground();
        h = &hero(Vec3(0, 0, 0));
        input = h->game_object().add_component<third_person_input>();
        cam = &camera(h->game_object());
        run(0.3);
    }
};

TEST_F(InputYard, StickAndJumpDriveTheHeroAndTheLookStickTheCamera) {
    EXPECT_EQ(input->controller.get(), h);
    EXPECT_EQ(input->camera.get(), cam);
    EXPECT_EQ(h->camera.get(), &cam->game_object());
    world.input().set_stick("move", Vec2(0.5f, 1));
    world.input().set_stick("look", Vec2(1, 0));
    const float yaw = cam->yaw;
    frame();
    EXPECT_EQ(h->input, Vec2(0.5f, 1));
    EXPECT_GT(cam->yaw, yaw);
    world.input().set_stick("move", Vec2(0, 0));
    world.input().set_stick("look", Vec2(0, 0));
    world.input().set_button("jump", true);
    // Ten steps after the press the hero is still on his way up, so both the flag and the upward
    // speed can be checked.
    run(0.2);
    EXPECT_FALSE(h->is_grounded);
    EXPECT_GT(h->rigidbody()->velocity().y, 1.0f);
}

TEST_F(InputYard, LockedInputIgnoresEveryDevice) {
    input->lock_input = true;
    world.input().set_stick("move", Vec2(0, 1));
    world.input().set_stick("look", Vec2(1, 0));
    world.input().set_button("jump", true);
    const float yaw = cam->yaw;
    run(0.5);
    EXPECT_EQ(h->input, Vec2(0, 0));
    EXPECT_FLOAT_EQ(cam->yaw, yaw);
    EXPECT_TRUE(h->is_grounded);
    EXPECT_LT(glm::length(h->game_object().position()), 0.05f);
    // Unlocked, the held stick counts again (the jump press was this earlier frame's).
    input->lock_input = false;
    frame();
    EXPECT_EQ(h->input, Vec2(0, 1));
    // Long enough for a jump left over from the locked time to show.
    run(0.3);
    EXPECT_TRUE(h->is_grounded);
}

TEST_F(InputYard, ChoosesTheCameraStateEvenWhileLocked) {
    frame();
    EXPECT_EQ(cam->current_state, "Default");
    h->locomotion_type = hero_controller::LocomotionType::strafe_only;
    frame();
    EXPECT_EQ(cam->current_state, "Strafing");
    input->lock_input = true;
    // The custom name wins over the locomotion type, which still asks for "Strafing".
    input->custom_camera_state = "RageMode";
    frame();
    EXPECT_EQ(cam->current_state, "RageMode");
    // Without a "Strafing" state the camera keeps to the default framing.
    input->custom_camera_state.clear();
    cam->states.pop_back();
    frame();
    EXPECT_EQ(cam->current_state, "Default");
}

TEST_F(Yard, HideAfterSwitchesTheObjectOffAndCountsAfreshOnEachShowing) {
    GameObject& effect = *world.create_object("Effect");
    // Inactive while it is set up, so the count starts at the showing with its final length.
    effect.set_active(false);
    effect.add_component<hide_after>()->seconds = 0.8f;
    effect.set_active(true);
    run(0.7);
    EXPECT_TRUE(effect.active_self());
    run(0.2);
    EXPECT_FALSE(effect.active_self());
    effect.set_active(true);
    run(0.5);
    effect.set_active(false);
    effect.set_active(true);
    // The second and third showings add up to 1.1 s, past the limit of 0.8, but the third alone
    // has only 0.6.
    run(0.6);
    EXPECT_TRUE(effect.active_self()) << "an earlier showing's count ended this one";
    run(0.3);
    EXPECT_FALSE(effect.active_self());
}

TEST_F(Yard, HideAfterCanDestroyASpawnedCopyInstead) {
    GameObject& effect = *world.create_object("Copy");
    effect.set_active(false);
    hide_after* h = effect.add_component<hide_after>();
    h->seconds = 0.5f;
    h->destroy_object = true;
    effect.set_active(true);
    run(0.4);
    EXPECT_NE(world.find("/Copy"), nullptr);
    run(0.2);
    // Looked up by path, since the references to the object and its component are no longer valid
    // once it is destroyed.
    EXPECT_EQ(world.find("/Copy"), nullptr);
}

// The stomp's ring spreads from a part of its scene size to all of it, and starts small again at
// each showing: the scene size is taken once, so showings never compound.
TEST_F(Yard, GrowOverTimeSpreadsFromAPartOfTheSceneSizeAtEachShowing) {
    GameObject& ring = *world.create_object("Ring");
    ring.set_local_scale(Vec3(4.0f, 0.02f, 4.0f));
    ring.set_active(false);
    grow_over_time* g = ring.add_component<grow_over_time>();
    g->from = 0.25f;
    g->to = 1.0f;
    g->seconds = 0.4f;
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        ring.set_active(true);
        // A quarter of 4 is 1, and it holds as soon as the object is switched on, before any step.
        // The second pass starts from the full size left by the first.
        EXPECT_NEAR(ring.local_scale().x, 1.0f, 1e-4f);
        EXPECT_NEAR(ring.local_scale().y, 0.005f, 1e-6f);
        run(0.2);
        // Half way between the factors 0.25 and 1 is 0.625, and 4 times that is 2.5. One step adds
        // 0.15, so the tolerance does not hide a step too many.
        EXPECT_NEAR(ring.local_scale().x, 2.5f, 0.1f) << "half way at half time";
        run(0.4);
        EXPECT_NEAR(ring.local_scale().x, 4.0f, 1e-4f) << "then holds its full size";
        EXPECT_NEAR(ring.local_scale().z, 4.0f, 1e-4f);
        ring.set_active(false);
    }
}

}  // namespace
}  // namespace movement_test
