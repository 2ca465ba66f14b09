/*
 * Checks the window layer from both ends: SDL events pushed into the queue must come out of the
 * window as the engine's own input events, and a window opened for OpenGL ES must carry the
 * renderer. The input tests work on one shared window, so each starts with an emptied queue and
 * then pushes, polls once and compares by position. The ES test opens a window of its own and
 * skips where there is no display or context.
 */
#include "engine/platform/window.hpp"

#include <SDL2/SDL.h>

#include "tests/engine/render/gl_test.hpp"
#include "tests/engine/render/support/city_fixture.hpp"

namespace hc_test {
namespace {

using namespace engine;

class WindowEvents : public GlTest {
  protected:
    std::vector<InputEvent> pump() {
        std::vector<InputEvent> events;
        shared_window()->poll_events(events);
        return events;
    }
    void SetUp() override {
        GlTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be asked
        // about here before the window is used.
        if (!IsSkipped()) pump();  // drop whatever the window system sent on opening
    }
};

TEST_F(WindowEvents, KeysMouseAndQuitArriveInOurTerms) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_SPACE;
    e.key.repeat = 1;
    SDL_PushEvent(&e);
    // Clearing the event between pushes keeps fields of the last one from leaking in, since
    // SDL_Event is a union.
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 30;
    e.button.y = 40;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.which = SDL_TOUCH_MOUSEID;  // SDL's mouse copy of a touch: dropped
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 2;
    e.wheel.preciseY = 2.0f;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);

    const std::vector<InputEvent> got = pump();
    // Five events went in and four must come out. The assert also stops the test before got[3]
    // could be read out of range.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].type, EventType::key_down);
    EXPECT_EQ(got[0].key, Key::space);
    EXPECT_TRUE(got[0].repeat);
    EXPECT_EQ(got[1].type, EventType::mouse_down);
    EXPECT_EQ(got[1].mouse_button, MouseButton::right);
    EXPECT_FLOAT_EQ(got[1].x, 30.0f);
    EXPECT_FLOAT_EQ(got[1].y, 40.0f);
    EXPECT_EQ(got[2].type, EventType::mouse_wheel);
    EXPECT_FLOAT_EQ(got[2].dy, 2.0f);
    EXPECT_EQ(got[3].type, EventType::quit);
}

TEST_F(WindowEvents, TouchesArriveInPixels) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 7;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    e.tfinger.pressure = 1.0f;
    SDL_PushEvent(&e);
    // Only the type changes, so the release carries the same finger and position as the press.
    e.type = SDL_FINGERUP;
    SDL_PushEvent(&e);
    const std::vector<InputEvent> got = pump();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].type, EventType::touch_down);
    EXPECT_EQ(got[0].finger, 7);
    // SDL gives finger positions as fractions of the window, so x 0.5 in a window 320 wide would
    // be pixel 160.
    EXPECT_FLOAT_EQ(got[0].x, 0.5f * float(shared_window()->width()));
    EXPECT_FLOAT_EQ(got[0].y, 0.25f * float(shared_window()->height()));
    EXPECT_EQ(got[1].type, EventType::touch_up);
}

TEST(OpenGlEs, TheRendererRunsOnAnEs3Context) {
    auto& display = VirtualDisplay::instance();
    if (!display.available()) GTEST_SKIP() << "no display: " << display.reason();
    // Declared before the renderer and outside the try block, so the window and its context
    // outlive the renderer that draws with them.
    std::unique_ptr<Window> window;
    try {
        window = std::make_unique<Window>(WindowOptions{"es test", 320, 180, false, false, false, true});
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no OpenGL ES 3 context here: " << e.what();
    }
    Renderer renderer(&Window::gl_proc_address, 320, 180);
    EXPECT_TRUE(renderer.gles()) << renderer.gl_version();
    RenderFrame frame;
    build_city(frame, {400, 40});
    frame.post = {true, true, true, true, true, true};
    for (int level = 0; level < 3; ++level) {
        frame.quality_level = level;
        renderer.render(frame);
        // A blank image of one colour has variance 0, so this fails if a quality level draws
        // nothing.
        EXPECT_GT(luminance_variance(renderer.read_pixels()), 50.0) << "level " << level;
    }
    frame.ui.add_text({0, 0, 300, 40}, "ES", {30.0f});
    renderer.render(frame);
    EXPECT_EQ(renderer.gl_errors(), 0u) << renderer.last_error();
}

}  // namespace
}  // namespace hc_test
