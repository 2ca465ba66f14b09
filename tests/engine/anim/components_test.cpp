/*
 * Steps a World by hand and checks what animator and timeline_player do to bones, to neighbouring
 * components and to the log. The test components append a line to the shared list `calls` when an
 * event, signal or state change reaches them, and the tests compare that list, order included,
 * with the one expected. Most tests build a small stage in code over fixture assets; others load a
 * scene file or the game's own rig template. A test sets parameters, runs some steps and only then
 * reads the result, except where it checks that an effect is immediate.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/anim.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/installers.hpp"
#include "engine/core/registrar.hpp"
#include "engine/scene/scene.hpp"

using namespace engine;

namespace {

// Global because the world creates the components and they hold no link to the fixture.
// AnimWorld::SetUp empties it, so one test's calls can't leak into the next.
std::vector<std::string> calls;

// Receives clip events and timeline signals and writes them down.
class test_receiver : public Component {
  public:
    bool disable_animator_on_tick = false;
    void Tick(int n) {
        calls.push_back("Tick(" + std::to_string(n) + ")");
        // Runs after the call is recorded, so Tick(7) is in the list even when this handler
        // switches the animator off.
        if (disable_animator_on_tick) get_component<animator>()->set_enabled(false);
    }
    void Wave(std::string s) { calls.push_back("Wave(" + s + ")"); }
    // Stores the path, not the pointer, so a wrong or null target shows as readable text when the
    // comparison fails.
    void Grab(GameObject* o) { calls.push_back("Grab(" + (o ? o->path() : std::string("none")) + ")"); }
    void Mark(int n) { calls.push_back("Mark(" + std::to_string(n) + ")"); }
};

// Has Tick too, without an argument: every component with the operation hears the event.
class test_listener : public Component {
  public:
    void Tick() { calls.push_back("listener.Tick"); }
    // Takes the whole event record where test_receiver::Wave takes a string, so one clip event has
    // to be delivered in both forms.
    void Wave(AnimationEvent e) {
        calls.push_back("listener.Wave(" + e.function_name + "," + e.string_parameter + ")");
    }
};

// A state behaviour that turns root motion off for the length of its state.
class test_behaviour : public Component {
  public:
    void on_state_enter(std::string state) {
        calls.push_back("enter " + state);
        get_component<animator>()->root_motion = false;
    }
    void on_state_exit(std::string state) {
        calls.push_back("exit " + state);
        // Sets true whatever the value was on entry; a test that wants to see the change must
        // start with root_motion on.
        get_component<animator>()->root_motion = true;
    }
};

// Events and signals name their target as text, so a method has to be listed with HC_OP here to be
// reachable. A new handler on a test component needs its own entry.
void register_test_types() {
    register_audio_components();
    register_anim_components();
    register_component<test_receiver>("test_receiver").HC_OP(Tick).HC_OP(Wave).HC_OP(Grab).HC_OP(Mark);
    register_component<test_listener>("test_listener").HC_OP(Tick).HC_OP(Wave);
    register_component<test_behaviour>("test_behaviour").HC_OP(on_state_enter).HC_OP(on_state_exit);
}

// Twenty steps a second. The durations given to run() are multiples of this, so none is rounded to
// a different length.
constexpr double dt = 0.05;

// A world over the fixture content with the animation module and audio.
class AnimWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        register_test_types();
        calls.clear();
        world.set_content(
            std::make_shared<DirectoryContent>(std::string(HC_TEST_DIR) + "/fixtures/anim_world"));
        install_modules(world);
        audio = std::make_unique<AudioSystem>(world);
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // without the animation service.
        ASSERT_NE(world.service<AnimationSystem>(), nullptr);
    }
    void run(double seconds) {
        // The 0.5 rounds to the nearest step. 0.3 / 0.05 comes out just under 6 in double
        // arithmetic, and a bare cast would run 5 steps instead of 6.
        for (int i = 0, n = static_cast<int>(seconds / dt + 0.5); i < n; ++i) world.step(dt);
    }

    // /Stage/Body with Hips (Spine, RightHand) below it and an animator playing `controller`.
    animator& body(const char* controller = "anim/walker") {
        GameObject* stage = world.create_object("Stage");
        world.create_object("Prop", persistent_scene, stage);
        // The final false holds Body and its bones back until world.activate below. The animator
        // then wakes with its controller set and its bones in place.
        GameObject* b = world.create_object("Body", persistent_scene, stage, false);
        GameObject* hips = world.create_object("Hips", persistent_scene, b, false);
        hips->set_local_position(Vec3(0, 1, 0));
        world.create_object("Spine", persistent_scene, hips, false)->set_local_position(Vec3(0, 0.2f, 0));
        world.create_object("RightHand", persistent_scene, hips, false)->set_local_position(Vec3(0.3f, 0, 0));
        auto* a = b->add_component<animator>();
        a->controller = AssetRef{controller};
        // Both handlers must sit on the animator's own object, because they reach it with
        // get_component<animator>().
        b->add_component<test_receiver>();
        b->add_component<test_behaviour>();
        world.activate({b});
        return *a;
    }
    GameObject& at(const char* path) {
        GameObject* o = world.find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }

    World world;
    // Declared after world, so it is destroyed first, while the world it was built on still
    // exists.
    std::unique_ptr<AudioSystem> audio;
};

TEST_F(AnimWorld, AnAnimatorMovesItsBonesAndLeavesTheOthers) {
    animator& a = body();
    ASSERT_TRUE(a.ready());
    run(0.25);
    // The x of the turned forward axis is the sine of the turn about y, so 45 degrees reads as
    // about 0.707. Comparing quaternions directly would be less clear, since q and -q are the same
    // rotation.
    const Vec3 spine_turn = at("/Stage/Body/Hips/Spine").local_rotation() * Vec3(0, 0, 1);
    EXPECT_NEAR(spine_turn.x, std::sin(glm::radians(45.0f)), 1e-3);  // a quarter into a 0..90..0 turn
    EXPECT_EQ(at("/Stage/Body/Hips/Spine").local_position(), Vec3(0, 0.2f, 0));
    EXPECT_EQ(at("/Stage/Body/Hips/RightHand").local_position(),
              Vec3(0.3f, 0, 0));  // Walk's bone, not Idle's
}

TEST_F(AnimWorld, ClipEventsCallEveryComponentThatHasTheOperation) {
    animator& a = body();
    a.game_object().add_component<test_listener>();
    run(0.5);
    // The argument 7 is passed to the Tick that takes an int and dropped for the one that takes
    // nothing. The order is the order in which the components were added.
    EXPECT_EQ(calls, (std::vector<std::string>{"Tick(7)", "listener.Tick"}));
    calls.clear();
    // From 0.5 s to 1.5 s is one full turn of the one-second loop, so the event is passed once
    // wherever it lies in the clip.
    run(1.0);
    EXPECT_EQ(calls, (std::vector<std::string>{"Tick(7)", "listener.Tick"}));  // once a loop
}

TEST_F(AnimWorld, EventArgumentsArriveAsStringsObjectsAndRecords) {
    animator& a = body();
    a.game_object().add_component<test_listener>();
    a.set_bool("go", true);
    run(0.5);
    // test_listener has no Grab, so that event reaches the receiver alone. Idle's Tick is absent
    // because "go" was set before the first step.
    EXPECT_EQ(calls, (std::vector<std::string>{"enter Walk", "Wave(hello)", "listener.Wave(Wave,hello)",
                                               "Grab(/Stage/Prop)"}));
}

TEST_F(AnimWorld, StateBehavioursHearEnterAndExit) {
    animator& a = body();
    // Gives on_state_enter something to turn off; otherwise the EXPECT_FALSE below could pass
    // without the behaviour running.
    a.root_motion = true;
    run(0.1);
    a.set_bool("go", true);
    run(0.05);
    EXPECT_EQ(a.current_state_name(), "Walk");
    EXPECT_FALSE(a.root_motion);
    a.set_bool("go", false);
    calls.clear();
    run(0.05);
    // Going back to Idle adds no "enter Idle" line: in this fixture the behaviour hears about
    // Walk, not about every state.
    EXPECT_EQ(calls, (std::vector<std::string>{"exit Walk"}));
    EXPECT_TRUE(a.root_motion);
}

TEST_F(AnimWorld, ADisabledAnimatorHoldsItsPoseAndFiresNothing) {
    animator& a = body();
    run(0.2);
    const Quat held = at("/Stage/Body/Hips/Spine").local_rotation();
    a.set_enabled(false);
    run(1.0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(at("/Stage/Body/Hips/Spine").local_rotation(), held);
    a.set_enabled(true);
    // If the clip carries on from 0.2 s, these six steps bring it to 0.5 s, by which time the clip
    // event test has already heard Tick.
    run(0.3);
    EXPECT_EQ(calls, (std::vector<std::string>{"Tick(7)"}));
}

TEST_F(AnimWorld, AFrozenGameFreezesAnimation) {
    animator& a = body();
    world.time().set_time_scale(0.0f);
    // The world is still stepped twenty times with the full dt; it is the time scale that must
    // keep the clip at zero.
    run(1.0);
    EXPECT_TRUE(calls.empty());
    EXPECT_FLOAT_EQ(a.normalized_time(), 0.0f);
}

TEST_F(AnimWorld, AHandlerThatDisablesTheAnimatorStopsTheRestOfItsEvents) {
    animator& a = body();
    a.game_object().get_component<test_receiver>()->disable_animator_on_tick = true;
    a.game_object().add_component<test_listener>();
    run(0.6);
    // No "listener.Tick" follows, although the listener has the operation. Disabling has to take
    // effect between two receivers of the same event, not from the next frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"Tick(7)"}));
}

TEST_F(AnimWorld, TheHumanoidMapFindsBonesByConventionalOrAvatarNames) {
    animator& a = body();
    EXPECT_EQ(a.bone(anim::HumanBone::hips), &at("/Stage/Body/Hips"));
    EXPECT_EQ(a.bone(anim::HumanBone::right_hand), &at("/Stage/Body/Hips/RightHand"));
    // A bone the skeleton lacks gives null, not an error, so callers have to check.
    EXPECT_EQ(a.bone(anim::HumanBone::head), nullptr);

    GameObject* other = world.create_object("Other", persistent_scene, nullptr, false);
    world.create_object("mixamo_Hips", persistent_scene, other, false);
    auto* b = other->add_component<animator>();
    b->controller = AssetRef{"anim/walker"};
    // With the avatar set, the hips are found under a prefixed name. It must be assigned before
    // activate, like the controller.
    b->avatar = AssetRef{"anim/rigs/mixamo"};
    world.activate({other});
    EXPECT_EQ(b->bone(anim::HumanBone::hips)->name(), "mixamo_Hips");
    EXPECT_EQ(b->bone(anim::HumanBone::chest), nullptr);  // the avatar has no chest
}

TEST_F(AnimWorld, ABrokenControllerIsLoggedAndTheAnimatorStaysStill) {
    animator& a = body("anim/broken");
    EXPECT_FALSE(a.ready());
    // Counted before any step, so the error has to be reported on activation, and once only. The
    // text gives the file and the path inside it.
    EXPECT_EQ(
        world.log().count_containing("anim/broken.json: /layers/0/states/0/clip: no clip \"clips/missing\""),
        1u);
    // Both calls reach an animator with no usable controller. They must do no harm, and the state
    // name stays empty.
    a.set_bool("go", true);
    a.play("Walk");
    run(0.5);
    EXPECT_EQ(a.current_state_name(), "");
    EXPECT_TRUE(calls.empty());
}

TEST_F(AnimWorld, AControllerSetAfterTheComponentIsAddedStillLoads) {
    GameObject* o = world.create_object("Late");
    auto* a = o->add_component<animator>();  // awake has run, with no controller yet
    a->controller = AssetRef{"anim/walker"};
    // Set before any step has run, yet the value must survive the late load: two steps later the
    // state is Walk.
    a->set_bool("go", true);
    run(0.1);
    EXPECT_EQ(a->current_state_name(), "Walk");
    // Waking without a controller must not be logged, since the controller may still be assigned
    // afterwards.
    EXPECT_EQ(world.log().count_containing("animator"), 0u);
}

TEST_F(AnimWorld, PlayingAnUnknownStateIsLogged) {
    animator& a = body();
    a.play("Dance");
    // play() reports the unknown name at once, with no step between, and the state machine goes on
    // in Idle.
    EXPECT_EQ(world.log().count_containing("no state \"Dance\""), 1u);
    run(0.1);
    EXPECT_EQ(a.current_state_name(), "Idle");
}

// The stage of the timeline fixture: Actor starts off, Prop on.
class TimelineWorld : public AnimWorld {
  protected:
    timeline_player& director(const char* timeline = "timelines/cut") {
        // Must come first: it creates /Stage and Prop, which the rest builds on. Its animator also
        // runs during timeline tests, so `calls` holds clip events as well as signals.
        body();
        GameObject* stage = &at("/Stage");
        // Starts off, the opposite of Prop, so a restore has to bring back two different states
        // and can't pass by switching everything one way.
        world.create_object("Actor", persistent_scene, stage)->set_active(false);
        world.create_object("Camera", persistent_scene, stage);
        world.create_object("Speaker", persistent_scene, stage)->add_component<audio_source>();
        auto* p = world.create_object("Director", persistent_scene, stage)->add_component<timeline_player>();
        p->timeline = AssetRef{timeline};
        return *p;
    }
};

TEST_F(TimelineWorld, PlaysActivationsSignalsAndCuesThenStopRestores) {
    timeline_player& p = director();
    p.play();
    run(0.6);
    EXPECT_TRUE(at("/Stage/Actor").active_self());
    EXPECT_TRUE(at("/Stage/Prop").active_self());
    run(0.5);  // 1.1: the first signal, Prop off, the cue
    EXPECT_FALSE(at("/Stage/Prop").active_self());
    EXPECT_TRUE(at("/Stage/Speaker").get_component<audio_source>()->is_playing());
    EXPECT_EQ(at("/Stage/Speaker").get_component<audio_source>()->clip.path, "sounds/beep");
    // 2.2 at 1.1 s fits a camera moving from zero at two units a second.
    EXPECT_NEAR(at("/Stage/Camera").local_position().x, 2.2f, 1e-3);
    std::vector<std::string> marks;
    // Searching backwards from position 0 can match only at the start, so this keeps signals and
    // drops the body's Tick lines.
    for (const auto& c : calls)
        if (c.rfind("Mark", 0) == 0) marks.push_back(c);
    EXPECT_EQ(marks, (std::vector<std::string>{"Mark(1)"}));

    // No step follows, so stop() itself has to restore the objects and rewind the time.
    p.stop();
    EXPECT_FALSE(at("/Stage/Actor").active_self());  // as it was before the timeline
    EXPECT_TRUE(at("/Stage/Prop").active_self());
    EXPECT_FALSE(p.is_playing());
    EXPECT_FLOAT_EQ(p.time(), 0.0f);
}

TEST_F(TimelineWorld, PauseHoldsTheFrameAcrossFrames) {
    timeline_player& p = director();
    p.play();
    run(0.6);
    p.pause();
    run(2.0);
    EXPECT_NEAR(p.time(), 0.6f, 1e-4);
    EXPECT_TRUE(at("/Stage/Actor").active_self());
    // Play after a pause goes on from 0.6 s, so two more steps give 0.7; a restart would give 0.1.
    p.play();
    run(0.1);
    EXPECT_NEAR(p.time(), 0.7f, 1e-4);
}

TEST_F(TimelineWorld, WrapNoneEndsByRestoring) {
    timeline_player& p = director();
    p.wrap = anim::WrapMode::none;
    p.play();
    // Long enough to run past the end. Each signal must fire exactly once, and reaching the end
    // restores the objects just as stop() does.
    run(2.5);
    EXPECT_FALSE(p.is_playing());
    EXPECT_FALSE(at("/Stage/Actor").active_self());
    EXPECT_TRUE(at("/Stage/Prop").active_self());
    std::vector<std::string> marks;
    for (const auto& c : calls)
        if (c.rfind("Mark", 0) == 0) marks.push_back(c);
    EXPECT_EQ(marks, (std::vector<std::string>{"Mark(1)", "Mark(2)"}));
}

TEST_F(TimelineWorld, TimeScaleZeroFreezesTheTimeline) {
    timeline_player& p = director();
    p.play();
    run(0.2);
    world.time().set_time_scale(0.0f);
    run(1.0);
    EXPECT_NEAR(p.time(), 0.2f, 1e-4);
}

TEST_F(TimelineWorld, ABindingToAMissingOperationIsLoggedAndSkipped) {
    timeline_player& p = director("timelines/bad_binding");
    p.play();
    // The bad binding is reported by play() itself, before any step, and the timeline keeps
    // running without it.
    EXPECT_EQ(world.log().count_containing("test_receiver has no operation \"Missing\""), 1u);
    run(1.0);
    for (const auto& c : calls) EXPECT_EQ(c, "Tick(7)");  // only the body's own clip event
    EXPECT_TRUE(p.is_playing());
}

TEST_F(AnimWorld, SceneFilesSetEveryFieldAndPlayOnStartRuns) {
    SceneManager scenes(world);
    // An empty string means success; otherwise the returned text appears in the failure message.
    ASSERT_EQ(scenes.load_build_list(), "");
    ASSERT_TRUE(scenes.load("Stage"));
    // This phase is run by hand so that the scene's objects can be looked up right after, before
    // any world.step.
    scenes.run(world, Phase::end_of_frame);
    // "rror" matches both "Error" and "error".
    for (const auto& line : world.log().lines()) EXPECT_EQ(line.find("rror"), std::string::npos) << line;
    auto* a = at("/Stage/Body").get_component<animator>();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->root_motion);
    auto* p = at("/Stage/Director").get_component<timeline_player>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->wrap, anim::WrapMode::none);
    // Nothing calls play() here, so the director must have started itself from the settings in the
    // scene file.
    run(0.6);
    EXPECT_TRUE(p->is_playing());
    EXPECT_TRUE(at("/Stage/Actor").active_self());
    EXPECT_EQ(calls, (std::vector<std::string>{"Tick(7)"}));
    run(2.0);
    EXPECT_FALSE(p->is_playing());
    EXPECT_FALSE(at("/Stage/Actor").active_self());
}

}  // namespace

namespace {

// The game's own humanoid rig template, on the game's content.
class RigTemplate : public ::testing::Test {
  protected:
    void SetUp() override {
        register_test_types();
        world.set_content(std::make_shared<DirectoryContent>(std::string(HC_SOURCE_DIR) + "/content"));
        install_modules(world);
    }
    World world;
    // Initialised from world, so it must stay declared after it.
    SceneManager scenes{world};
};

TEST_F(RigTemplate, AnInstanceRunsTheEnemyControllerOnItsBones) {
    GameObject* rig = world.instantiate("humanoid_rig", Vec3(0), Quat(1, 0, 0, 0));
    ASSERT_NE(rig, nullptr);
    auto* a = rig->get_component<animator>();
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->ready());
    for (const auto& line : world.log().lines()) EXPECT_EQ(line.find("rror"), std::string::npos) << line;

    GameObject* hips = a->bone(anim::HumanBone::hips);
    GameObject* left_leg = a->bone(anim::HumanBone::left_upper_leg);
    ASSERT_NE(hips, nullptr);
    ASSERT_NE(left_leg, nullptr);
    ASSERT_NE(a->bone(anim::HumanBone::right_toes), nullptr);

    a->set_float("InputVertical", 1.0f);
    float lowest = 1e9f, highest = -1e9f;
    // Forty steps of 1/60 s cover two thirds of a second of running.
    for (int i = 0; i < 40; ++i) {
        world.step(1.0 / 60.0);
        // Turns a straight-down leg by the bone's rotation. The z is zero when it hangs straight
        // and grows with the sine of the swing, so a range of 0.5 means about 15 degrees each way.
        const float swing = (left_leg->local_rotation() * Vec3(0, -1, 0)).z;
        lowest = std::min(lowest, swing);
        highest = std::max(highest, swing);
    }
    EXPECT_EQ(a->current_state_name(), "Locomotion");
    EXPECT_GT(highest - lowest, 0.5f);  // the running leg swings forward and back

    a->set_trigger("GetUpFromBack");
    // One step must both enter the state and lower the hips, so the lying pose can't be blended in
    // slowly.
    world.step(1.0 / 60.0);
    EXPECT_EQ(a->current_state_name(), "GetUpBack");
    EXPECT_LT(hips->local_position().y, 0.3f);  // lying on the ground
}

}  // namespace
