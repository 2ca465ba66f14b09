/*
 * Checks that an input_binding turns a button's press and release into calls on another object. It
 * listens to "rage" and calls set_down and set_up on the on-screen button; the world step after
 * each input change is what carries it through.
 */
#include <gtest/gtest.h>

#include "engine/controls/controls.hpp"
#include "engine/core/installers.hpp"

using namespace engine;

namespace {

TEST(InputBinding, RunsItsEventsOnTheFrameEdges) {
    // The binding presses an on-screen button named "echo", so its effect is visible in the input.
    register_controls_components();
    World world;
    install_modules(world);
    auto& echo = *world.create_object("echo")->add_component<virtual_button>();
    echo.button = "echo";
    auto* binding = world.create_object("binding")->add_component<input_binding>();
    binding->button = "rage";
    Binding down;
    down.target = &echo.game_object();
    down.type = &echo.type();
    down.operation = echo.type().find_operation("set_down", ArgKind::none);
    // Copies target and type, so the two bindings differ in their operation alone.
    Binding up = down;
    up.operation = echo.type().find_operation("set_up", ArgKind::none);
    binding->on_press.bindings.push_back(down);
    binding->on_release.bindings.push_back(up);

    world.input().set_button("rage", true);
    world.step(1.0 / 60);
    EXPECT_TRUE(echo.is_pressed());
    world.input().set_button("rage", false);
    world.step(1.0 / 60);
    EXPECT_FALSE(echo.is_pressed());
}

}  // namespace
