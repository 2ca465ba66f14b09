/*
 * Runs the game in a window, either for play or for a scenario, and packs bundles from the command
 * line. run_window fills in the options of the engine's window loop and hands it a callback that
 * loads the first scene. run_scenario_in_window leaves the loop to the scenario and lends the
 * runtime a presenter that steps the world and saves pictures. Both give the house adverts the
 * same overlay layout.
 */
#include "app/front_end.hpp"

#include <iostream>

#include "app/replay/recorder.hpp"
#include "app/scenario.hpp"
#include "engine/ads/house_ads.hpp"
#include "engine/audio/sdl_audio_backend.hpp"
#include "engine/net/bundle_pack.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/button_style.hpp"
#include "engine/render/canvas.hpp"
#include "engine/render/image_style.hpp"
#include "engine/render/rect_transform.hpp"
#include "engine/render/text_style.hpp"
#include "engine/render/window_session.hpp"
#include "engine/ui/ui.hpp"
#include "engine/window/window_loop.hpp"

namespace app {

namespace {

const engine::Vec4 advert_yellow{0.98f, 0.78f, 0.2f, 1.0f};
const engine::Vec4 advert_blue{0.18f, 0.32f, 0.62f, 1.0f};

// Anchor and pivot at the same point of the parent, so `position` is the offset from that point.
void place(engine::GameObject& o, engine::Vec2 at, engine::Vec2 position, engine::Vec2 size) {
    auto* r = o.add_component<engine::rect_transform>();
    // Offsets from a right or top edge are negative: at {1, 1}, a position of {-32, -28} puts the
    // object's top right corner 32 left of and 28 below the parent's.
    r->anchor_min = r->anchor_max = r->pivot = at;
    r->position = position;
    r->size = size;
}

void style_text(engine::GameObject& o, float size, engine::Vec4 color) {
    auto* t = o.add_component<engine::text_style>();
    t->font_size = size;
    t->color = color;
    t->alignment = engine::TextAlign::middle_center;
}

}  // namespace

// The house advert as the window shows it, above every scene's canvas: a backdrop over the whole
// screen that takes every tap, the creative in the middle with its title under it, the countdown
// in the top right corner and, once the advert may be closed, the close button beside it.
void lay_out_advert_overlay(engine::GameObject& root) {
    // The sort order lifts this canvas over those of the scenes, so the backdrop covers them.
    root.add_component<engine::canvas>()->sort_order = engine::overlay_sort_order;
    root.add_component<engine::image>();
    root.add_component<engine::image_style>()->color = {0.02f, 0.03f, 0.06f, 0.94f};
    // The parts are found by name, and a part that is absent is skipped. Close may be absent while
    // the advert cannot be closed yet.
    if (engine::GameObject* o = root.find_child("Creative")) {
        // The creative's centre lies 30 above the middle, so its lower edge is 210 below it. On a
        // canvas 720 high that is 150 from the bottom, and the title, reaching from 40 to 110,
        // fits beneath.
        place(*o, {0.5f, 0.5f}, {0, 30}, {960, 480});
        auto* b = o->add_component<engine::button_style>();
        b->hover_color = engine::Vec4(1.0f);
        b->pressed_color = {0.85f, 0.85f, 0.85f, 1.0f};
    }
    if (engine::GameObject* o = root.find_child("Title")) {
        place(*o, {0.5f, 0.0f}, {0, 40}, {1100, 70});
        style_text(*o, 34, advert_yellow);
    }
    if (engine::GameObject* o = root.find_child("Countdown")) {
        place(*o, {1.0f, 1.0f}, {-32, -28}, {72, 72});
        o->add_component<engine::image>();
        auto* backing = o->add_component<engine::image_style>();
        backing->color = {0.0f, 0.0f, 0.0f, 0.6f};
        // The backing is only there to make the number readable; it must not catch taps itself.
        backing->blocks_pointer = false;
        style_text(*o, 36, engine::Vec4(1.0f));
    }
    if (engine::GameObject* o = root.find_child("Close")) {
        // The countdown takes up 32 to 104 from the right edge. The button's right edge is at 124,
        // which leaves a gap of 20 between them.
        place(*o, {1.0f, 1.0f}, {-124, -32}, {180, 64});
        o->add_component<engine::image>();
        o->add_component<engine::image_style>()->color = advert_blue;
        o->add_component<engine::button_style>()->pressed_color = {0.6f, 0.6f, 0.6f, 1.0f};
        // The caption is a child object, so the button keeps its own image and style while the
        // text has its own.
        engine::GameObject* label = root.world().create_object("Label", root.scene(), o);
        label->add_component<engine::text_label>()->set_text("CLOSE");
        style_text(*label, 26, engine::Vec4(1.0f));
    }
}

bool window_available() {
    return engine::display_available();
}

int run_window(Runtime& runtime, const std::string& first_scene, long long frames,
               const std::string& screenshot, std::function<void(engine::InputFeed&, double&)> before_step,
               double fixed_dt, double frame_stats_skip, bool ignore_devices, const bool* stop) {
    engine::WindowLoopOptions options;
    options.fixed_dt = fixed_dt;
    options.frame_stats_skip = frame_stats_skip;
    // The caller's hook runs first because it may feed input and change dt; the recorder then
    // stores the frame as it will be stepped. The hook is moved into the lambda, which lives on in
    // the options, and it may be empty.
    options.before_step = [&runtime, before_step = std::move(before_step)](engine::InputFeed& feed,
                                                                           double& dt) {
        if (before_step) before_step(feed, dt);
        if (ReplayRecorder* recorder = runtime.recorder()) recorder->frame(feed, dt);
    };
    options.ignore_devices = ignore_devices;
    // Only the pointer is stored, so the caller's flag must stay alive until the loop returns.
    options.stop = stop;
    options.frames = frames;
    options.screenshot = screenshot;
    // Sound goes before the world it plays from.
    engine::SdlAudioBackend sound(runtime.world());
    // In a window the player closes the advert; headless runs keep closing it at its end.
    if (auto* ads = runtime.world().service<engine::HouseAds>()) {
        // Both settings are made before the loop loads the first scene, so they already hold for
        // adverts shown from its start.
        ads->set_auto_close(false);
        ads->set_overlay_decorator(lay_out_advert_overlay);
    }
    // The scene is loaded from inside the window loop, through this callback. Its result tells the
    // loop whether there is anything to play, and the reason for a failure is printed here.
    return engine::run_window_loop(runtime.world(), options, [&] {
        const bool ok = runtime.load_first_scene(first_scene, true);
        if (!ok) std::cerr << first_scene_failure(runtime) << "\n";
        return ok;
    });
}

namespace {

// Steps a scenario's world with a window open. The session is told not to draw at each step, so
// the picture is brought up to date only in save_screenshot.
class WindowPresenter final : public FramePresenter {
  public:
    // Frames are drawn only for the pictures asked for, so a scenario runs at headless speed.
    WindowPresenter(engine::World& world, const engine::WindowOptions& options) : session_(world, options) {
        session_.set_draw_each_step(false);
    }

    void step(engine::World& world, double dt) override {
        events_.clear();
        session_.window().poll_events(events_);
        // Only resizes are acted on. Other window events are dropped here, so keys or taps in the
        // window do not reach the scenario through this presenter.
        for (const engine::InputEvent& e : events_)
            if (e.type == engine::EventType::window_resized) session_.renderer().resize(int(e.x), int(e.y));
        world.step(dt);
        session_.window().swap();
    }

    bool save_screenshot(const std::string& path, std::string& error) override {
        // The steps before this drew nothing, so without this draw the file would not show the
        // current state of the world.
        session_.draw_now();
        return session_.save_now(path, error);
    }

  private:
    engine::WindowSession session_;
    std::vector<engine::InputEvent> events_;
};

}  // namespace

int run_scenario_in_window(Runtime& runtime, Scenario& scenario, const std::string& first_scene,
                           std::ostream& out) {
    std::unique_ptr<WindowPresenter> presenter;
    try {
        // Opening the window can throw; the exception ends here as a message and exit code 1. The
        // pointer is declared outside the try block so the presenter lasts for the whole run.
        presenter = std::make_unique<WindowPresenter>(runtime.world(), engine::WindowOptions{});
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    // Auto-close is left as it is, unlike in run_window, since no player is there to press the
    // close button.
    if (auto* ads = runtime.world().service<engine::HouseAds>())
        ads->set_overlay_decorator(lay_out_advert_overlay);
    // The runtime gets a plain pointer while the presenter belongs to this function, so it is
    // taken back below before the presenter is destroyed.
    runtime.set_presenter(presenter.get());
    const int code = scenario.run(runtime, first_scene, out).exit_code;
    runtime.set_presenter(nullptr);
    return code;
}

int pack_bundle_command(const std::string& src, const std::string& out) {
    std::string error;
    // The packer explains a failure through the error string, which goes to stderr with exit code
    // 1.
    if (!engine::pack_bundle(src, out, &error)) {
        std::cerr << "pack-bundle: " << error << "\n";
        return 1;
    }
    std::cout << "packed " << src << " into " << out << "\n";
    return 0;
}

}  // namespace app
