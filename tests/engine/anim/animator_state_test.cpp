/*
 * Runs small animator controllers written as JSON and checks which states they pass through, when,
 * and which events they report. Machine loads a controller and its clips from memory; a test sets
 * parameters or calls play(), then steps by a chosen time and compares the recorder's lines for
 * that step. Parameter writes and play() only leave a request behind, and the next update acts on
 * it. The clip lengths are mostly 1 s, so seconds and normalized time are the same number unless a
 * test says otherwise.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "anim_test_support.hpp"
#include "tests/support/case_name.hpp"

namespace anim_test {
namespace {

using Lines = std::vector<std::string>;

// A controller over in-memory clips, with one animator and a recorder of what it reports.
struct Machine {
    Files files;
    std::unique_ptr<AnimLibrary> lib;
    std::shared_ptr<const AnimatorController> controller;
    std::unique_ptr<AnimatorState> state;
    std::unique_ptr<Recorder> rec;

    Machine(const std::string& controller_json, std::map<std::string, std::string> clips) {
        // Clip references are relative to the controller's folder: "clips/idle" in anim/test
        // resolves to anim/clips/idle.json.
        for (auto& [name, text] : clips) files.files["anim/clips/" + name + ".json"] = text;
        files.files["anim/test.json"] = controller_json;
        lib = std::make_unique<AnimLibrary>(files.reader());
        controller = lib->controller("anim/test");
        state = std::make_unique<AnimatorState>(controller);
        rec = std::make_unique<Recorder>(*controller);
    }
    // Returns the lines of this one update, since take() empties the recorder each time.
    Lines step(float dt) {
        state->update(dt, *rec);
        return rec->take();
    }
};

// No default state is given, so the first one listed, Idle, is where it starts. Parameters speed,
// kind and go drive no transition; the parameter tests use them for their types.
const char* two_states = R"({
  "format": "animator_controller",
  "parameters": [
    {"name": "moving", "type": "bool"},
    {"name": "speed", "type": "float"},
    {"name": "kind", "type": "int"},
    {"name": "go", "type": "trigger"}
  ],
  "layers": [{"name": "Base", "states": [
    {"name": "Idle", "clip": "clips/idle",
     "transitions": [{"to": "Walk", "duration": 0, "conditions": [{"parameter": "moving", "mode": "if"}]}]},
    {"name": "Walk", "clip": "clips/walk",
     "transitions": [{"to": "Idle", "duration": 0, "conditions": [{"parameter": "moving", "mode": "if_not"}]}]}
  ]}]
})";

std::map<std::string, std::string> loop_clips() {
    return {{"idle", timing_clip(1.0f, true)}, {"walk", timing_clip(1.0f, true)}};
}

TEST(AnimatorTransitions, BoolConditionSwitchesStateBothWays) {
    Machine m(two_states, loop_clips());
    // The start state is entered by the first update and not on construction, so its enter line
    // shows up here.
    EXPECT_EQ(m.step(0.1f), (Lines{"enter Base/Idle"}));
    EXPECT_EQ(m.step(0.1f), Lines{});
    EXPECT_EQ(m.state->current_state_name(0), "Idle");

    m.state->set_bool("moving", true);
    EXPECT_EQ(m.step(0.1f), (Lines{"exit Base/Idle", "enter Base/Walk"}));
    EXPECT_EQ(m.state->current_state_name(0), "Walk");
    // A transition starts its target at 0; the 0.1 s of the update that fired it is not added. A
    // state started by play() does take the step's time.
    EXPECT_FLOAT_EQ(m.state->normalized_time(0), 0.0f);
    EXPECT_EQ(m.step(0.1f), Lines{});

    m.state->set_bool("moving", false);
    EXPECT_EQ(m.step(0.1f), (Lines{"exit Base/Walk", "enter Base/Idle"}));
}

// One comparison per row. Both parameters are set in each run, but the condition reads just the
// named one. The rows on the threshold itself pin greater and less as strict: 0.5 is neither
// greater nor less than 0.5.
struct ConditionCase {
    const char* parameter;
    const char* mode;
    const char* threshold;  // JSON, or empty for none
    float f;
    int i;
    bool fires;
};

class AnimatorConditionModes : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(AnimatorConditionModes, FireExactlyWhenTheComparisonHolds) {
    const ConditionCase c = GetParam();
    // Builds for example {"parameter": "speed", "mode": "greater", "threshold": 0.5}. The
    // threshold goes in unquoted so that it is read as a number.
    std::string cond = std::string(R"({"parameter": ")") + c.parameter + R"(", "mode": ")" + c.mode + "\"";
    if (*c.threshold) cond += std::string(", \"threshold\": ") + c.threshold;
    cond += "}";
    const std::string json = R"({"format": "animator_controller",
      "parameters": [{"name": "speed", "type": "float"}, {"name": "kind", "type": "int"}],
      "layers": [{"name": "Base", "states": [
        {"name": "A", "clip": "clips/idle", "transitions": [{"to": "B", "duration": 0, "conditions": [)" +
                             cond + R"(]}]},
        {"name": "B", "clip": "clips/idle"}]}]})";
    Machine m(json, {{"idle", timing_clip(1.0f, true)}});
    m.state->set_float("speed", c.f);
    m.state->set_int("kind", c.i);
    // One update is enough: it enters A and then looks at A's transitions.
    m.step(0.1f);
    EXPECT_EQ(m.state->current_state_name(0), c.fires ? "B" : "A");
}

INSTANTIATE_TEST_SUITE_P(Table, AnimatorConditionModes,
                         ::testing::Values(ConditionCase{"speed", "greater", "0.5", 0.6f, 0, true},
                                           ConditionCase{"speed", "greater", "0.5", 0.5f, 0, false},
                                           ConditionCase{"speed", "less", "0.5", 0.4f, 0, true},
                                           ConditionCase{"speed", "less", "0.5", 0.5f, 0, false},
                                           ConditionCase{"kind", "equals", "3", 0, 3, true},
                                           ConditionCase{"kind", "equals", "3", 0, -3, false},
                                           ConditionCase{"kind", "not_equal", "0", 0, 0, false},
                                           ConditionCase{"kind", "not_equal", "0", 0, -1, true},
                                           ConditionCase{"kind", "greater", "1", 0, 2, true},
                                           ConditionCase{"kind", "less", "1", 0, 1, false}),
                         [](const auto& info) {
                             return hc_test::case_name(
                                 std::string(info.param.parameter) + " " + info.param.mode, info.index);
                         });

TEST(AnimatorTransitions, AllConditionsOfATransitionMustHold) {
    const char* json = R"({"format": "animator_controller",
      "parameters": [{"name": "a", "type": "bool"}, {"name": "b", "type": "bool"}],
      "layers": [{"name": "Base", "states": [
        {"name": "A", "clip": "clips/idle", "transitions": [{"to": "B", "duration": 0,
           "conditions": [{"parameter": "a", "mode": "if"}, {"parameter": "b", "mode": "if"}]}]},
        {"name": "B", "clip": "clips/idle"}]}]})";
    Machine m(json, {{"idle", timing_clip(1.0f, true)}});
    // With one of the two conditions met the machine must stay in A, which rules out an "any of
    // them" reading.
    m.state->set_bool("a", true);
    m.step(0.1f);
    EXPECT_EQ(m.state->current_state_name(0), "A");
    m.state->set_bool("b", true);
    m.step(0.1f);
    EXPECT_EQ(m.state->current_state_name(0), "B");
}

// Attack is the default although it is listed second. Its exit time of 0.75 falls at 1.5 s when
// the clip is 2 s long, and ready is true from the start, so time alone decides unless a test
// changes it.
const char* attack_machine = R"({"format": "animator_controller",
  "parameters": [{"name": "ready", "type": "bool", "default": true}],
  "layers": [{"name": "Base", "default_state": "Attack", "states": [
    {"name": "Idle", "clip": "clips/idle"},
    {"name": "Attack", "clip": "clips/attack", "transitions": [
      {"to": "Idle", "exit_time": 0.75, "duration": 0, "conditions": [{"parameter": "ready", "mode": "if"}]}]}
  ]}]})";

TEST(AnimatorTransitions, ExitTimeWaitsForTheNormalizedTime) {
    Machine m(attack_machine, {{"idle", timing_clip(1.0f, true)}, {"attack", timing_clip(2.0f, false)}});
    m.step(1.0f);  // normalized 0.5
    EXPECT_EQ(m.state->current_state_name(0), "Attack");
    EXPECT_FLOAT_EQ(m.state->normalized_time(0), 0.5f);
    EXPECT_EQ(m.step(0.4f), Lines{});                                         // 0.7
    // Reaching the exit time exactly is enough; it need not be passed.
    EXPECT_EQ(m.step(0.1f), (Lines{"exit Base/Attack", "enter Base/Idle"}));  // 0.75
}

TEST(AnimatorTransitions, ExitTimeOfAFinishedClipStillWaitsForConditions) {
    Machine m(attack_machine, {{"idle", timing_clip(1.0f, true)}, {"attack", timing_clip(2.0f, false)}});
    m.state->set_bool("ready", false);
    // Runs well past the 2 s clip. A clip that does not loop stays past its exit time, so the
    // transition remains open and fires as soon as ready is set.
    m.step(5.0f);
    EXPECT_EQ(m.state->current_state_name(0), "Attack");
    m.state->set_bool("ready", true);
    m.step(0.1f);
    EXPECT_EQ(m.state->current_state_name(0), "Idle");
}

// In a looping clip an exit time below 1 is a moment and not a threshold: the transition is open
// just in the update that crosses 0.5, 1.5, 2.5 and so on. A condition that becomes true between
// two crossings has to wait for the next one.
TEST(AnimatorTransitions, LoopingExitTimeBelowOneComesRoundOncePerLoop) {
    const char* json = R"({"format": "animator_controller",
      "parameters": [{"name": "ready", "type": "bool"}],
      "layers": [{"name": "Base", "states": [
        {"name": "Loop", "clip": "clips/loop", "transitions": [
          {"to": "Next", "exit_time": 0.5, "duration": 0, "conditions": [{"parameter": "ready", "mode": "if"}]}]},
        {"name": "Next", "clip": "clips/loop"}]}]})";
    Machine m(json, {{"loop", timing_clip(1.0f, true)}});
    m.step(0.6f);  // crossed 0.5 while not ready
    m.state->set_bool("ready", true);
    m.step(0.2f);  // 0.8: past the exit time, but it is not crossed in this update
    EXPECT_EQ(m.state->current_state_name(0), "Loop");
    // From 0.8 to 1.4 the time wraps past 1 but crosses neither 0.5 nor 1.5.
    m.step(0.6f);  // 1.4
    EXPECT_EQ(m.state->current_state_name(0), "Loop");
    m.step(0.2f);  // 1.6 crosses 1.5
    EXPECT_EQ(m.state->current_state_name(0), "Next");
}

// The trigger and the state share the name Hit; they are looked up separately. Hit returns to Idle
// by exit time alone and has no condition on the trigger.
const char* trigger_machine = R"({"format": "animator_controller",
  "parameters": [{"name": "Hit", "type": "trigger"}],
  "layers": [{"name": "Base", "states": [
    {"name": "Idle", "clip": "clips/idle", "transitions": [
      {"to": "Hit", "duration": 0, "conditions": [{"parameter": "Hit", "mode": "if"}]}]},
    {"name": "Hit", "clip": "clips/hit", "transitions": [{"to": "Idle", "exit_time": 1, "duration": 0}]}
  ]}]})";

TEST(AnimatorTriggers, ATriggerIsConsumedByTheTransitionItFires) {
    Machine m(trigger_machine, {{"idle", timing_clip(1.0f, true)}, {"hit", timing_clip(0.5f, false)}});
    m.step(0.1f);
    m.state->set_trigger("Hit");
    EXPECT_TRUE(m.state->get_bool("Hit"));
    m.step(0.1f);
    EXPECT_EQ(m.state->current_state_name(0), "Hit");
    // The trigger has to be cleared by the transition. Otherwise Idle would go straight back to
    // Hit after the clip ends, which the last step of this test would show.
    EXPECT_FALSE(m.state->get_bool("Hit"));
    m.step(0.5f);  // back to Idle by exit time
    EXPECT_EQ(m.state->current_state_name(0), "Idle");
    m.step(0.1f);
    EXPECT_EQ(m.state->current_state_name(0), "Idle");
}

// A trigger has no time limit: it stays set through updates that cannot use it, and through a
// change of state, until a transition takes it or reset_trigger() clears it.
TEST(AnimatorTriggers, ATriggerWaitsUntilAStateCanUseItOrIsReset) {
    Machine m(trigger_machine, {{"idle", timing_clip(1.0f, true)}, {"hit", timing_clip(0.5f, false)}});
    m.state->play("Hit");
    m.step(0.1f);
    m.state->set_trigger("Hit");  // Hit has no transition on it
    m.step(0.1f);
    EXPECT_TRUE(m.state->get_bool("Hit"));
    // Hit has now run 0.5 s, its full length. Idle does not look at the waiting trigger until the
    // next update, so the two transitions take two steps.
    m.step(0.3f);  // exit time: back to Idle; the trigger is still set
    EXPECT_EQ(m.state->current_state_name(0), "Idle");
    m.step(0.1f);
    EXPECT_EQ(m.state->current_state_name(0), "Hit");

    m.step(0.5f);
    m.state->set_trigger("Hit");
    m.state->reset_trigger("Hit");
    m.step(0.1f);
    EXPECT_EQ(m.state->current_state_name(0), "Idle");
}

// Idle lists two transitions on the same parameter, and the any-state list has one target that may
// re-enter itself (Spin) and one that may not (Dead). That is what the three tests on order and
// re-entry need.
const char* any_state_machine = R"({"format": "animator_controller",
  "parameters": [{"name": "Death", "type": "bool"}, {"name": "go", "type": "bool"}, {"name": "again", "type": "bool"}],
  "layers": [{"name": "Base", "any_state": [
      {"to": "Dead", "duration": 0, "conditions": [{"parameter": "Death", "mode": "if"}]},
      {"to": "Spin", "duration": 0, "can_transition_to_self": true, "conditions": [{"parameter": "again", "mode": "if"}]}],
    "states": [
    {"name": "Idle", "clip": "clips/idle", "transitions": [
      {"to": "Walk", "duration": 0, "conditions": [{"parameter": "go", "mode": "if"}]},
      {"to": "Spin", "duration": 0, "conditions": [{"parameter": "go", "mode": "if"}]}]},
    {"name": "Walk", "clip": "clips/idle"},
    {"name": "Spin", "clip": "clips/idle"},
    {"name": "Dead", "clip": "clips/idle"}]}]})";

TEST(AnimatorTransitions, AnyStateTransitionsComeBeforeTheStatesOwn) {
    Machine m(any_state_machine, {{"idle", timing_clip(1.0f, true)}});
    m.step(0.1f);
    // Both Idle to Walk and any-state to Dead hold now; the lines show that Walk is not even
    // passed through.
    m.state->set_bool("go", true);
    m.state->set_bool("Death", true);
    EXPECT_EQ(m.step(0.1f), (Lines{"exit Base/Idle", "enter Base/Dead"}));
}

TEST(AnimatorTransitions, TheFirstHoldingTransitionInFileOrderWins) {
    Machine m(any_state_machine, {{"idle", timing_clip(1.0f, true)}});
    // Walk and Spin both wait on go. Walk is listed first, so swapping the two entries would
    // change the result.
    m.state->set_bool("go", true);
    m.step(0.1f);
    EXPECT_EQ(m.state->current_state_name(0), "Walk");
}

TEST(AnimatorTransitions, AnyStateReentersItsOwnTargetOnlyWhenAllowed) {
    Machine m(any_state_machine, {{"idle", timing_clip(1.0f, true)}});
    m.state->set_bool("Death", true);
    m.step(0.1f);
    EXPECT_EQ(m.step(0.1f), Lines{});  // already Dead: no re-entry
    EXPECT_EQ(m.state->current_state_name(0), "Dead");

    // Death must be off before the second half: its transition is listed first and would pull the
    // machine out of Spin again.
    m.state->set_bool("Death", false);
    m.state->set_bool("again", true);
    EXPECT_EQ(m.step(0.1f), (Lines{"exit Base/Dead", "enter Base/Spin"}));
    // While again stays true, Spin is left and entered anew in each update.
    EXPECT_EQ(m.step(0.1f), (Lines{"exit Base/Spin", "enter Base/Spin"}));
}

const char* event_machine = R"({"format": "animator_controller",
  "layers": [{"name": "Base", "states": [
    {"name": "Once", "clip": "clips/once"},
    {"name": "Loop", "clip": "clips/loop"}]}]})";

// Both clips carry the same events at 0, 0.5 and 1, so differences in the output come from looping
// alone.
std::map<std::string, std::string> event_clips() {
    return {{"once", timing_clip(1.0f, false, {{0.0f, "Start"}, {0.5f, "Mid"}, {1.0f, "End"}})},
            {"loop", timing_clip(1.0f, true, {{0.0f, "Start"}, {0.5f, "Mid"}, {1.0f, "End"}})}};
}

TEST(AnimatorPlay, PlaySwitchesAtTheNextUpdate) {
    Machine m(two_states, loop_clips());
    m.state->set_bool("moving", true);
    m.step(0.1f);
    // The return value says that the state exists, not that the switch has happened: the name
    // below is still Walk.
    EXPECT_TRUE(m.state->play("Idle"));
    EXPECT_EQ(m.state->current_state_name(0), "Walk");
    // The played state runs its first step before its own transitions are looked at.
    EXPECT_EQ(m.step(0.25f),
              (Lines{"exit Base/Walk", "enter Base/Idle", "exit Base/Idle", "enter Base/Walk"}));
}

TEST(AnimatorPlay, PlayedStatesKeepTheirTimeFromTheSwitch) {
    Machine m(event_machine, event_clips());
    m.step(0.1f);
    EXPECT_TRUE(m.state->play("Loop"));
    EXPECT_EQ(m.state->current_state_name(0), "Once");
    m.step(0.25f);
    EXPECT_EQ(m.state->current_state_name(0), "Loop");
    // The whole 0.25 s step counts for the played state.
    EXPECT_FLOAT_EQ(m.state->normalized_time(0), 0.25f);
}

// Without a start time, play() on the running state is no request at all. An explicit 0 restarts
// it, with an exit line and an enter line for the same state.
TEST(AnimatorPlay, PlayingTheCurrentStateWithoutATimeLeavesItRunning) {
    Machine m(two_states, loop_clips());
    m.step(0.25f);
    m.state->play("Idle");
    EXPECT_EQ(m.step(0.25f), Lines{});
    EXPECT_FLOAT_EQ(m.state->normalized_time(0), 0.5f);

    m.state->play("Idle", 0, 0.0f);
    EXPECT_EQ(m.step(0.1f), (Lines{"exit Base/Idle", "enter Base/Idle"}));
    EXPECT_NEAR(m.state->normalized_time(0), 0.1f, 1e-6);
}

TEST(AnimatorPlay, UnknownStatesAndLayersAreRefused) {
    Machine m(two_states, loop_clips());
    // A refused play() leaves nothing behind, so the update further down enters the default state
    // as usual. Asking for the name of a layer that does not exist gives an empty string.
    EXPECT_FALSE(m.state->play("Run"));
    EXPECT_FALSE(m.state->play("Walk", 1));
    EXPECT_EQ(m.state->current_state_name(3), "");
    m.step(0.1f);
    EXPECT_EQ(m.state->current_state_name(0), "Idle");
}

TEST(AnimatorPlay, TheLastPlayBeforeAnUpdateWins) {
    Machine m(two_states, loop_clips());
    m.step(0.1f);
    m.state->play("Walk");
    // Replaces the request for Walk. As Idle is already running, what remains is a play without
    // effect, so not a single line is reported.
    m.state->play("Idle");
    EXPECT_EQ(m.step(0.1f), Lines{});
    EXPECT_EQ(m.state->current_state_name(0), "Idle");
}

TEST(AnimatorEvents, ANonLoopingClipFiresEachEventOnce) {
    Machine m(event_machine, event_clips());
    // The event at 0 belongs to entering the state and comes right after the enter line.
    EXPECT_EQ(m.step(0.25f), (Lines{"enter Base/Once", "Start"}));
    EXPECT_EQ(m.step(0.25f), (Lines{"Mid"}));  // exactly at 0.5
    EXPECT_EQ(m.step(0.25f), Lines{});
    // The time goes from 0.75 to 1.25, beyond the clip. The event at the very end still fires, and
    // the next step shows that it does not repeat.
    EXPECT_EQ(m.step(0.5f), (Lines{"End"}));  // past the end
    EXPECT_EQ(m.step(1.0f), Lines{});
}

// Running time after each step is 0.5, 1.0, 1.25 and 3.25. The last step passes 1.5, 2, 2.5 and 3,
// and at each whole number End comes before the Start of the next loop.
TEST(AnimatorEvents, ALoopingClipFiresEveryLoop) {
    Machine m(event_machine, event_clips());
    m.state->play("Loop");
    EXPECT_EQ(m.step(0.5f), (Lines{"enter Base/Loop", "Start", "Mid"}));
    EXPECT_EQ(m.step(0.5f), (Lines{"End", "Start"}));  // the loop's end is the next loop's start
    EXPECT_EQ(m.step(0.25f), Lines{});
    // One long step crosses two loops and reports them in order.
    EXPECT_EQ(m.step(2.0f), (Lines{"Mid", "End", "Start", "Mid", "End", "Start"}));
}

TEST(AnimatorEvents, ExitThenEnterThenTheNewStatesStartEvent) {
    Machine m(event_machine, event_clips());
    m.step(0.25f);
    m.state->play("Loop");
    EXPECT_EQ(m.step(0.25f), (Lines{"exit Base/Once", "enter Base/Loop", "Start"}));
}

TEST(AnimatorEvents, EventArgumentsOfEveryKindReachTheSink) {
    // One event per argument kind. The clip is 1 s long, so a single step passes all five and
    // shows them in time order.
    const std::string clip = R"({"format": "animation_clip", "length": 1, "events": [
      {"time": 0.1, "function": "A"}, {"time": 0.2, "function": "B", "int": 4},
      {"time": 0.3, "function": "C", "float": 0.5}, {"time": 0.4, "function": "D", "string": "boom"},
      {"time": 0.5, "function": "E", "object": "/Hero/Hand"}]})";
    Machine m(
        R"({"format": "animator_controller", "layers": [{"name": "L", "states": [{"name": "S", "clip": "clips/c"}]}]})",
        {{"c", clip}});
    EXPECT_EQ(m.step(1.0f),
              (Lines{"enter L/S", "A", "B(4)", "C(0.500000)", "D(\"boom\")", "E(object /Hero/Hand)"}));
}

TEST(AnimatorEvents, EventsOnAStartedTimeFireOnlyWhenEnteredAtZero) {
    Machine m(event_machine, event_clips());
    m.state->play("Loop", 0, 0.25f);  // before the first update: nothing was entered yet
    // Runs from 0.25 to 0.75, so Mid at 0.5 is crossed while Start at 0 is skipped. Once never
    // appears, because the request was made before the default state was entered.
    EXPECT_EQ(m.step(0.5f), (Lines{"enter Base/Loop", "Mid"}));
}

TEST(AnimatorEnable, ADisabledMachineHoldsItsStateAndReportsNothing) {
    Machine m(trigger_machine,
              {{"idle", timing_clip(1.0f, true, {{0.5f, "Tick"}})}, {"hit", timing_clip(0.5f, false)}});
    m.step(0.25f);
    // While disabled, updates do nothing, but parameters and play() are still accepted and wait.
    // One second would have passed the Tick at 0.5, so the empty result shows that time stood
    // still as well.
    m.state->set_enabled(false);
    m.state->set_trigger("Hit");
    m.state->play("Hit");
    EXPECT_EQ(m.step(1.0f), Lines{});
    EXPECT_EQ(m.state->current_state_name(0), "Idle");
    EXPECT_FLOAT_EQ(m.state->normalized_time(0), 0.25f);
    EXPECT_TRUE(m.state->get_bool("Hit"));

    m.state->set_enabled(true);
    // Both the waiting play and the trigger lead to Hit, yet there is one switch and not two.
    EXPECT_EQ(m.step(0.1f), (Lines{"exit Base/Idle", "enter Base/Hit"}));
}

TEST(AnimatorEnable, AZeroStepChangesNothing) {
    Machine m(trigger_machine, {{"idle", timing_clip(1.0f, true)}, {"hit", timing_clip(0.5f, false)}});
    m.state->set_trigger("Hit");
    // A zero step does not even enter the start state, and it leaves the trigger for a later
    // update that can use it.
    EXPECT_EQ(m.step(0.0f), Lines{});
    EXPECT_TRUE(m.state->get_bool("Hit"));
}

TEST(AnimatorParameters, SettersRefuseTheWrongTypeAndUnknownIds) {
    Machine m(two_states, loop_clips());
    // Ids are looked up once by name and then used in place of names; -1 means there is no such
    // parameter.
    const int moving = m.state->parameter_id("moving");
    const int speed = m.state->parameter_id("speed");
    const int kind = m.state->parameter_id("kind");
    const int go = m.state->parameter_id("go");
    ASSERT_GE(moving, 0);
    EXPECT_EQ(m.state->parameter_id("nope"), -1);

    // There is no conversion between types: a float write to an int is refused and returns false.
    // An id below zero or past the end is refused in the same way, and the reads below show that
    // the old values are kept.
    EXPECT_FALSE(m.state->set_float(kind, 2.0f));
    EXPECT_FALSE(m.state->set_int(speed, 2));
    EXPECT_FALSE(m.state->set_trigger(moving));
    EXPECT_FALSE(m.state->set_float(-1, 1.0f));
    EXPECT_FALSE(m.state->set_bool(99, true));
    EXPECT_EQ(m.state->get_int(kind), 0);
    EXPECT_EQ(m.state->get_float(speed), 0.0f);

    EXPECT_TRUE(m.state->set_float(speed, 2.5f));
    EXPECT_TRUE(m.state->set_int(kind, -7));
    EXPECT_TRUE(m.state->set_bool(go, true));  // a bool write sets a trigger too
    EXPECT_FLOAT_EQ(m.state->get_float(speed), 2.5f);
    EXPECT_EQ(m.state->get_int(kind), -7);
    EXPECT_TRUE(m.state->get_bool(go));
    EXPECT_TRUE(m.state->set_bool(go, false));
    EXPECT_FALSE(m.state->get_bool(go));
}

TEST(AnimatorParameters, DefaultsComeFromTheController) {
    const char* json = R"({"format": "animator_controller",
      "parameters": [{"name": "f", "type": "float", "default": 1.5}, {"name": "i", "type": "int", "default": 3},
                     {"name": "b", "type": "bool", "default": true}, {"name": "t", "type": "trigger"}],
      "layers": [{"name": "L", "states": [{"name": "S", "clip": "clips/c"}]}]})";
    // No update runs here, so the defaults are in place as soon as the state is built. A trigger
    // without a default starts unset.
    Machine m(json, {{"c", timing_clip(1.0f, true)}});
    EXPECT_FLOAT_EQ(m.state->get_float("f"), 1.5f);
    EXPECT_EQ(m.state->get_int("i"), 3);
    EXPECT_TRUE(m.state->get_bool("b"));
    EXPECT_FALSE(m.state->get_bool("t"));
}

// With go left on, A and B would swap in each update. The fade from A to B lasts 0.5 s and blocks
// B's own transition until it is over, so B is held for that time.
TEST(AnimatorCrossFade, AFadeRunsItsDurationBeforeTheNextTransition) {
    const char* json = R"({"format": "animator_controller",
      "parameters": [{"name": "go", "type": "bool"}],
      "layers": [{"name": "Base", "states": [
        {"name": "A", "clip": "clips/c", "transitions": [{"to": "B", "duration": 0.5, "conditions": [{"parameter": "go", "mode": "if"}]}]},
        {"name": "B", "clip": "clips/c", "transitions": [{"to": "A", "duration": 0, "conditions": [{"parameter": "go", "mode": "if"}]}]}]}]})";
    Machine m(json, {{"c", timing_clip(1.0f, true)}});
    m.state->set_bool("go", true);
    m.step(0.1f);
    // The target counts as the current state from the start of the fade.
    EXPECT_EQ(m.state->current_state_name(0), "B");
    EXPECT_TRUE(m.state->in_transition(0));
    m.step(0.3f);
    EXPECT_EQ(m.state->current_state_name(0), "B");
    // The fade has run 0.3 + 0.3 s, which is past 0.5. B's transition is still not looked at in
    // the update that ends the fade; the following one takes it.
    m.step(0.3f);  // the fade ends in this update
    EXPECT_FALSE(m.state->in_transition(0));
    EXPECT_EQ(m.state->current_state_name(0), "B");
    m.step(0.1f);
    EXPECT_EQ(m.state->current_state_name(0), "A");
}

// Both layers share the parameters but keep their own state. A layer without a weight gets 1, and
// a weight set above 1 is cut to 1.
TEST(AnimatorLayers, EachLayerRunsItsOwnStateAndWeight) {
    const char* json = R"({"format": "animator_controller",
      "parameters": [{"name": "go", "type": "bool"}],
      "layers": [
        {"name": "Base", "states": [{"name": "Idle", "clip": "clips/c"}]},
        {"name": "LowerBody", "weight": 0.25, "states": [
          {"name": "Stand", "clip": "clips/c", "transitions": [{"to": "Kick", "duration": 0, "conditions": [{"parameter": "go", "mode": "if"}]}]},
          {"name": "Kick", "clip": "clips/c"}]}]})";
    Machine m(json, {{"c", timing_clip(1.0f, true)}});
    EXPECT_EQ(m.state->layer_count(), 2);
    EXPECT_EQ(m.controller->layer_id("LowerBody"), 1);
    EXPECT_FLOAT_EQ(m.state->layer_weight(0), 1.0f);
    EXPECT_FLOAT_EQ(m.state->layer_weight(1), 0.25f);
    m.state->set_layer_weight(1, 1.5f);
    EXPECT_FLOAT_EQ(m.state->layer_weight(1), 1.0f);

    m.state->set_bool("go", true);
    // Layers are updated in file order, and each one finishes its entering and its transition
    // before the next begins. Base has no transition on go and stays in Idle.
    EXPECT_EQ(m.step(0.1f), (Lines{"enter Base/Idle", "enter LowerBody/Stand", "exit LowerBody/Stand",
                                   "enter LowerBody/Kick"}));
    EXPECT_EQ(m.state->current_state_name(0), "Idle");
    EXPECT_EQ(m.state->current_state_name(1), "Kick");
}

}  // namespace
}  // namespace anim_test
