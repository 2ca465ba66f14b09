/*
 * Checks small parts of the engine one by one: material colours, PNG files, the screenshot
 * argument, frame pacing, and the translation of keys and gamepad input. The tests share no state
 * and open no window; SDL supplies only constants and key names. Two of them reach outside the
 * process: the PNG test writes to the temporary directory, and one frame limiter test measures
 * real time.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "engine/platform/key.hpp"
#include "engine/platform/sdl_keymap.hpp"
#include "engine/render/frame_limiter.hpp"
#include "engine/render/image.hpp"
#include "engine/render/material.hpp"
#include "engine/render/screenshot.hpp"
#include "tests/support/read_file.hpp"

namespace engine {
namespace {

TEST(Material, KeepsNamedColoursWithFixedSlotsForTheRendererOnes) {
    Material m("lamp");
    EXPECT_EQ(m.color(), Vec4(1.0f));
    EXPECT_EQ(m.emission(), Vec4(0, 0, 0, 1));
    EXPECT_FALSE(m.has_color("_EmissionColor"));
    // emission() reports a default, yet that default does not count as a set colour, so the lookup
    // by name must return the caller's fallback of 9.
    EXPECT_EQ(m.get_color("_EmissionColor", Vec4(9.0f)), Vec4(9.0f));
    const uint32_t v0 = m.version();
    m.set_color("_EmissionColor", Vec4(0.5f, 0.25f, 0, 1));
    m.set_color("_Color", Vec4(0, 1, 0, 1));
    m.set_color("_RimColor", Vec4(0.1f));
    EXPECT_EQ(m.emission(), Vec4(0.5f, 0.25f, 0, 1));
    EXPECT_EQ(m.get_color("_EmissionColor"), Vec4(0.5f, 0.25f, 0, 1));
    EXPECT_EQ(m.color(), Vec4(0, 1, 0, 1));
    EXPECT_EQ(m.get_color("_RimColor"), Vec4(0.1f));
    // Setting a name again must replace its value; a second entry behind the first would leave the
    // lookup at 0.1.
    m.set_color("_RimColor", Vec4(0.2f));
    EXPECT_EQ(m.get_color("_RimColor"), Vec4(0.2f));
    EXPECT_FALSE(m.has_color("_Other"));
    // Three first settings plus one overwrite make four steps. The reads in between must not move
    // the version, and comparing with v0 leaves the starting value free.
    EXPECT_EQ(m.version(), v0 + 4);
}

TEST(Material, WindowColourHasItsOwnSlotAndIsOffUntilSet) {
    Material m("facade");
    EXPECT_EQ(m.windows(), Vec4(0.0f)) << "no windows unless the material asks for them";
    EXPECT_FALSE(m.has_color("_WindowColor"));
    EXPECT_EQ(m.get_color("_WindowColor", Vec4(3.0f)), Vec4(3.0f));
    m.set_color("_WindowColor", Vec4(0.2f, 0.3f, 0.4f, 1));
    EXPECT_EQ(m.windows(), Vec4(0.2f, 0.3f, 0.4f, 1));
    EXPECT_TRUE(m.has_color("_WindowColor"));
    EXPECT_EQ(m.color(), Vec4(1.0f)) << "the base colour is untouched";
    EXPECT_EQ(m.emission(), Vec4(0, 0, 0, 1));
}

TEST(Png, RoundTripsPixelsAndRefusesBadInput) {
    Image img;
    img.width = 3;
    img.height = 2;
    // Pixel i is (40i, 255 - i, 7, 255), so red runs from 0 to 200 without overflowing a byte.
    // Every pixel differs, which exposes swapped rows, columns or channels.
    for (int i = 0; i < 6; ++i) img.rgba.insert(img.rgba.end(), {uint8_t(i * 40), uint8_t(255 - i), 7, 255});
    const std::string path = (std::filesystem::temp_directory_path() / "hc_render_roundtrip.png").string();
    ASSERT_TRUE(save_png(img, path));
    const auto back = load_image(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    EXPECT_EQ(back->rgba, img.rgba);
    // Decoding from memory reads the same file, so the file may only be removed after this step.
    const auto decoded = decode_image(test_support::read_file(path));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width, 3);
    EXPECT_EQ(decoded->rgba, img.rgba);
    std::filesystem::remove(path);

    Image wrong = img;
    // A 3 x 2 image needs 3 * 2 * 4 = 24 bytes; 23 no longer match its stated size.
    wrong.rgba.pop_back();
    EXPECT_FALSE(save_png(wrong, path));
    EXPECT_FALSE(save_png(Image{}, path));
    std::string error;
    EXPECT_FALSE(load_image("/nonexistent/x.png", &error).has_value());
    EXPECT_NE(error.find("/nonexistent/x.png"), std::string::npos);
    // Emptied so that the last check can pass only on a message from decode_image itself.
    error.clear();
    EXPECT_FALSE(decode_image("not a picture", &error).has_value());
    EXPECT_FALSE(error.empty());
}

TEST(ScreenshotArgument, ReadsFrameAndPng) {
    const auto ok = parse_screenshot_arg("120:out/shot.PNG");
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->frame, 120u);
    EXPECT_EQ(ok->path, "out/shot.PNG");
    // The split is at the first colon, so a later one stays in the path. Frame 0 is valid.
    EXPECT_EQ(parse_screenshot_arg("0:c:/x.png")->path, "c:/x.png");
    // "1 2:a.png" catches a parser that stops at the first non-digit and accepts frame 1;
    // "12:.png" has the right ending but no file name before it.
    for (const char* bad : {"", "120", ":a.png", "x:a.png", "-1:a.png", "12:a.jpg", "12:.png", "1 2:a.png"}) {
        std::string error;
        EXPECT_FALSE(parse_screenshot_arg(bad, &error).has_value()) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(FrameLimiter, ScheduleKeepsPaceAndRestartsWhenFarBehind) {
    const double p = 0.1;
    // A negative previous deadline means there is no schedule yet, so it starts from now: 5.0 +
    // 0.1.
    EXPECT_DOUBLE_EQ(FrameLimiter::next_deadline(-1.0, 5.0, p), 5.1);
    EXPECT_DOUBLE_EQ(FrameLimiter::next_deadline(5.1, 5.12, p), 5.2) << "on time: the next slot";
    // The period is added to the old deadline, not to now. At 5.18 only 0.02 s are left to wait,
    // so a small delay does not lower the average rate.
    EXPECT_DOUBLE_EQ(FrameLimiter::next_deadline(5.1, 5.18, p), 5.2) << "a little late: still the next slot";
    // The regular slot, 5.2, has already passed at 5.35. Counting from now gives 5.45 and avoids a
    // burst of frames that catch up without waiting.
    EXPECT_DOUBLE_EQ(FrameLimiter::next_deadline(5.1, 5.35, p), 5.45)
        << "more than a frame behind: start over";
}

TEST(FrameLimiter, SleepsToTheTargetRateOnlyWhenCapped) {
    FrameLimiter uncapped;
    EXPECT_EQ(uncapped.wait(), 0.0);
    FrameLimiter limiter;
    limiter.set_target_fps(100);
    const auto start = std::chrono::steady_clock::now();
    // Six calls span five periods, about 50 ms at 100 fps. The lower bound allows 5 ms of slack
    // and the upper one is loose enough for a busy machine.
    for (int i = 0; i < 6; ++i) limiter.wait();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(elapsed, 0.045) << "five frame periods of 10 ms after the first frame";
    EXPECT_LT(elapsed, 1.0);
}

TEST(Keys, NamesRoundTrip) {
    // Casting each integer relies on the Key values having no gaps below Key::count. The round
    // trip also proves names unique: two keys with one name could not both come back.
    for (int i = 1; i < int(Key::count); ++i) {
        const auto key = static_cast<Key>(i);
        ASSERT_FALSE(key_name(key).empty());
        EXPECT_EQ(key_from_name(key_name(key)), key) << key_name(key);
    }
    EXPECT_EQ(key_from_name("no such key"), Key::unknown);
    EXPECT_EQ(key_name(static_cast<Key>(9999)), "unknown");
}

TEST(Keys, WindowCodesMapToOurKeys) {
    struct Case {
        int32_t sdl;
        Key key;
    };
    // Both ends of each run of keys are listed to catch off-by-one errors. SDL places keypad 0
    // after keypad 9, so an offset counted from 0 would fail there.
    const Case cases[] = {
        {SDLK_a, Key::a},
        {SDLK_z, Key::z},
        {SDLK_0, Key::num0},
        {SDLK_9, Key::num9},
        {SDLK_F1, Key::f1},
        {SDLK_F12, Key::f12},
        {SDLK_SPACE, Key::space},
        {SDLK_LEFT, Key::left},
        {SDLK_ESCAPE, Key::escape},
        {SDLK_KP_0, Key::keypad0},
        {SDLK_KP_9, Key::keypad9},
        {SDLK_LSHIFT, Key::left_shift},
        {SDLK_AC_BACK, Key::android_back},
        {SDLK_F13, Key::unknown},
        {SDLK_CAPSLOCK, Key::unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(key_from_sdl_keycode(c.sdl), c.key) << SDL_GetKeyName(c.sdl);
}

TEST(Gamepad, AxesReachTheirEndsAndTriggersStayPositive) {
    // SDL's axis range is lopsided. Dividing both ends by 32768 would leave the positive end at
    // 0.99997, and dividing by 32767 would push the negative end past -1.
    EXPECT_FLOAT_EQ(gamepad_axis_value_from_sdl(SDL_CONTROLLER_AXIS_LEFTX, -32768), -1.0f);
    EXPECT_FLOAT_EQ(gamepad_axis_value_from_sdl(SDL_CONTROLLER_AXIS_LEFTX, 32767), 1.0f);
    EXPECT_FLOAT_EQ(gamepad_axis_value_from_sdl(SDL_CONTROLLER_AXIS_RIGHTY, 0), 0.0f);
    // Triggers rest at 0 and have no negative side, so a stray negative reading is clamped.
    EXPECT_FLOAT_EQ(gamepad_axis_value_from_sdl(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -100), 0.0f);
    EXPECT_FLOAT_EQ(gamepad_axis_value_from_sdl(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767), 1.0f);
    EXPECT_EQ(gamepad_axis_from_sdl(SDL_CONTROLLER_AXIS_TRIGGERLEFT), GamepadAxis::left_trigger);
    EXPECT_EQ(gamepad_button_from_sdl(SDL_CONTROLLER_BUTTON_DPAD_LEFT), GamepadButton::dpad_left);
    EXPECT_EQ(gamepad_button_from_sdl(SDL_CONTROLLER_BUTTON_PADDLE1), GamepadButton::other);
    EXPECT_EQ(mouse_button_from_sdl(SDL_BUTTON_RIGHT), MouseButton::right);
}

}  // namespace
}  // namespace engine
