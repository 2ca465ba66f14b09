/*
 * Runs the controls inside the whole application runtime, with a scene from the fixture's content
 * folder. Input comes in three ways: console text parsed into a scenario, operations looked up by
 * name on a component, and pointer calls on objects of the scene. These ways end in the world's
 * InputState, which the tests read through input(). A test that touches scene objects loads the
 * scene itself first, while console() leaves the loading to the scenario run.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/runtime.hpp"
#include "app/scenario.hpp"
#include "engine/controls/controls.hpp"

using namespace engine;

namespace {

class ControlsRuntime : public ::testing::Test {
  protected:
    // A fatal failure in SetUp() makes googletest skip the test body, so no test goes on with a
    // runtime that did not start.
    void SetUp() override { ASSERT_TRUE(rt.startup_error().empty()) << rt.startup_error(); }

    // Runs console lines on the runtime. Each run loads the fixture scene afresh before its first
    // frame; the world's input carries over.
    void console(const std::string& text) {
        // The assertions here return from console() only, so after a failed run the calling test
        // still goes on to its own checks.
        app::Scenario s;
        std::string error;
        ASSERT_TRUE(app::Scenario::parse("test", text, s, error)) << error;
        std::ostringstream out;
        const app::ScenarioResult r = s.run(rt, "Controls", out);
        ASSERT_EQ(r.exit_code, 0) << out.str();
    }
    const InputState& input() { return rt.world().input(); }
    template <class T>
    T* at(const char* path) {
        // Null stands for a missing object as well as for a missing component, so callers assert
        // on the result before using it.
        GameObject* o = rt.world().find(path);
        return o ? o->get_component<T>() : nullptr;
    }

    app::Runtime rt{{.content_dir = HC_SOURCE_DIR "/tests/scenarios/controls/content",
                     .data_dir = {},
                     .memory_prefs = true}};
};

TEST_F(ControlsRuntime, ConsoleSticksAndButtonsAreTheWorldsInput) {
    // A press edge lasts one frame. The text therefore ends with exactly one frame, as a second
    // would clear button_down before it is read.
    console("stick move 0.5 -1\nstick look -0.25 0\npress jump\nmouse-down 1\nframes 1");
    EXPECT_EQ(input().stick("move"), Vec2(0.5f, -1));
    EXPECT_EQ(input().stick("look"), Vec2(-0.25f, 0));
    EXPECT_TRUE(input().button_down("jump"));
    EXPECT_TRUE(input().mouse_button_down(1));
    EXPECT_FALSE(input().mouse_button(0));

    console("frames 1");
    EXPECT_TRUE(input().button("jump"));
    EXPECT_FALSE(input().button_down("jump")) << "held, not pressed again";
    EXPECT_EQ(input().stick("move"), Vec2(0.5f, -1)) << "a stick holds until changed";

    console("release jump\nmouse-up 1\nstick move 0 0\nframes 1");
    EXPECT_TRUE(input().button_up("jump"));
    EXPECT_TRUE(input().mouse_button_up(1));
    EXPECT_EQ(input().stick("move"), Vec2(0));
}

TEST_F(ControlsRuntime, VirtualButtonSetByNameMakesOnePressAndOneRelease) {
    ASSERT_TRUE(rt.load_first_scene("Controls"));
    auto* jump = at<virtual_button>("/HUD/Jump");
    ASSERT_NE(jump, nullptr);
    int presses = 0, releases = 0;
    // What a scene binding or the console's call does: the operation found by name.
    auto call_and_step = [&](const char* operation) {
        const OperationInfo* op = jump->type().find_operation(operation, ArgKind::none);
        ASSERT_NE(op, nullptr) << operation;
        op->call(*jump, Arg{});
        rt.step();
        // The bools add as 0 or 1. The two set_down calls should add 1 + 0 presses and the two
        // set_up calls 1 + 0 releases.
        presses += input().button_down("jump");
        releases += input().button_up("jump");
    };
    call_and_step("set_down");
    EXPECT_TRUE(jump->is_pressed());
    call_and_step("set_down");
    call_and_step("set_up");
    call_and_step("set_up");
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 1);
    EXPECT_FALSE(input().button("jump"));
}

TEST_F(ControlsRuntime, SceneSticksTakePointersRoutedToThem) {
    ASSERT_TRUE(rt.load_first_scene("Controls"));
    GameObject* move_object = rt.world().find("/HUD/Move");
    ASSERT_NE(move_object, nullptr);
    PointerTarget* move = pointer_target_of(*move_object);
    ASSERT_NE(move, nullptr);
    auto* look = at<virtual_stick>("/HUD/Look");
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->mode, virtual_stick::Mode::look_area);

    // radius 80 and dead zone 0.25 from the scene: 50 pixels right is (0.625 - 0.25) / 0.75 = 0.5.
    move->pointer_down(1, Vec2(100, 500));
    move->pointer_move(1, Vec2(150, 500));
    EXPECT_NEAR(input().stick("move").x, 0.5f, 1e-5f);
    EXPECT_NEAR(input().stick("move").y, 0.0f, 1e-5f);

    // A look area publishes its motion with the step, so nothing is read before it. The pointer
    // stays down without moving in the second step, which therefore reads 0.
    look->pointer_down(2, Vec2(900, 300));
    look->pointer_move(2, Vec2(900, 280));
    rt.step();
    EXPECT_NEAR(input().stick("look").y, 0.5f, 1e-5f) << "20 pixels up of a 40-pixel look area";
    rt.step();
    EXPECT_EQ(input().stick("look"), Vec2(0));

    // In contrast to the look area, this stick goes back to 0 at the lift itself, with no step in
    // between.
    move->pointer_up(1, Vec2(150, 500));
    EXPECT_EQ(input().stick("move"), Vec2(0));
}

}  // namespace
