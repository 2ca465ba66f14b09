/*
 * Plays a parsed recording through a fresh Runtime and reports whether the resulting game matches
 * it. The file is read and parsed first. The Runtime is then built from the recorded seed and
 * cheats, and the content is compared. Preferences, quality and download results are put in place
 * before the first scene loads, because loading already depends on them. Frames go either through
 * run_window's callback or through the headless loop here, both by way of an InputFeed. At the end
 * the log digest and the frame count are set against those on the recording's end line.
 */
#include "app/replay/replay_run.hpp"

#include <fstream>
#include <iostream>
#include <sstream>

#include "app/front_end.hpp"
#include "app/replay/recorder.hpp"
#include "app/replay/replay_file.hpp"
#include "app/replay/tracked_content.hpp"
#include "app/runtime.hpp"
#include "engine/ads/house_ads.hpp"
#include "engine/net/download_manager.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/ui_draw_list.hpp"
#include "engine/render/ui_layer.hpp"
#include "engine/window/input_feed.hpp"

namespace app {

namespace {

constexpr std::uintmax_t max_replay_bytes = 1ull << 30;

// Headless, the UI is laid out where the window lays it out: in the render phase, on the screen
// size the recording had, so each recorded pointer lands on what the player saw.
class HeadlessUi final : public engine::System {
  public:
    HeadlessUi(engine::World& world, engine::InputFeed& feed) : world_(world), ui_(world), feed_(feed) {}
    // The world outlives this object and would keep a pointer to a dead system, so an installed
    // one takes itself out. One that was never installed has nothing to remove.
    ~HeadlessUi() override {
        if (installed_) world_.remove_system(this);
    }
    void install() {
        world_.add_system(engine::Phase::render, this);
        installed_ = true;
    }
    // Reads the screen size from the feed on each call, so the feed's set_screen has to come
    // before the first build.
    void build() { ui_.build(drawn_, feed_.screen(), no_textures_); }
    void run(engine::World&, engine::Phase) override { build(); }
    engine::UiLayer& ui() { return ui_; }

  private:
    engine::World& world_;
    engine::UiLayer ui_;
    engine::InputFeed& feed_;
    engine::UiDrawList drawn_;
    // Answers each texture name with id 0, so the layout runs without loading a picture.
    engine::UiLayer::TextureLoader no_textures_ = [](const std::string&) { return engine::TextureId{0}; };
    bool installed_ = false;
};

bool read_file(const std::filesystem::path& file, std::string& text, std::string& error) {
    std::error_code ec;
    // The error_code overload turns a missing or unreadable path into a message instead of an
    // exception.
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = "cannot read the replay: " + ec.message();
        return false;
    }
    // A file of exactly the limit passes. In the message the shift by 20 turns bytes into MB: 2^30
    // >> 20 = 1024.
    if (size > max_replay_bytes) {
        error = "the replay is larger than " + std::to_string(max_replay_bytes >> 20) + " MB";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // A failed open sets failbit without eof and ends here. An empty file sets failbit on ss, not
    // on in, so it goes on to the parser as empty text.
    if (!in && !in.eof()) {
        error = "cannot read the replay";
        return false;
    }
    text = ss.str();
    return true;
}

void set_prefs(engine::PreferenceStore& store, const ReplayFile& file) {
    for (const ReplayPref& p : file.prefs) {
        switch (p.kind) {
            case ReplayPref::Kind::int_value:
                store.set_int(p.key, p.i);
                break;
            case ReplayPref::Kind::float_value:
                store.set_float(p.key, p.f);
                break;
            case ReplayPref::Kind::string_value:
                store.set_string(p.key, p.s);
                break;
        }
    }
}

}  // namespace

int run_replay(const std::filesystem::path& path, const ReplayRunOptions& options, std::ostream& out,
               std::ostream& err) {
    const std::string name = path.string();
    std::string text, error;
    ReplayFile file;
    // Parsing runs only after a successful read, and whichever step fails leaves its reason in
    // error.
    if (!read_file(path, text, error) || !parse_replay(text, file, error)) {
        err << name << ": " << error << "\n";
        return 2;
    }
    if (options.verify && !file.complete) {
        err << name
            << ": the recording has no end line (its run did not finish), so there is nothing to verify\n";
        return 1;
    }

    // With memory_prefs the Runtime opens neither the preference database nor a log file, so a
    // replay leaves the player's own store alone. With replayable, scene loads count components
    // instead of milliseconds, in a window too, so a scene goes live on the same frame.
    RuntimeOptions opt;
    opt.content_dir = options.content_dir;
    opt.seed = file.seed;
    opt.headless = !options.window;
    opt.memory_prefs = true;
    opt.replayable = true;
    opt.cheats = file.cheats;
    opt.echo_log = options.echo_log;
    Runtime rt(opt);
    if (!rt.startup_error().empty()) {
        err << rt.startup_error() << "\n";
        return 1;
    }
    // The content must be the recording's, or the same input makes another game.
    if (file.complete) {
        // This hash is taken over the recorded list, not over the disk: it checks that the list
        // agrees with the version written beside it. content_difference then compares each listed
        // file with the content present now. Both checks must pass.
        const std::string now = content_version(file.content_files);
        const std::string why = content_difference(file.content_files, rt.world().content());
        if (!why.empty() || now != file.content_version) {
            err << name << ": recorded with other content (content version " << file.content_version
                << "), it cannot be replayed on this content: "
                << (why.empty() ? "its file list differs" : why) << "\n";
            return 1;
        }
    } else {
        err << name << ": the recording has no end line; it is played as far as it goes, unchecked\n";
    }
    // Has to precede the first scene: load_first_scene applies the stored settings, and may itself
    // write LoadGame into this store.
    set_prefs(rt.prefs(), file);
    // Level 0 is a real choice, only a negative value means none. load_first_scene sets the chosen
    // level again after the stored settings, so it wins over them.
    if (file.quality >= 0) rt.choose_quality_level(file.quality);
    if (auto* downloads = rt.world().service<engine::DownloadManager>()) downloads->play_from(file.downloads);
    engine::World& world = rt.world();
    if (auto* ads = world.service<engine::HouseAds>(); ads && file.window) {
        // Recorded in a window: the advert stayed until the player closed it.
        ads->set_auto_close(false);
        ads->set_overlay_decorator(lay_out_advert_overlay);
    }

    // Counts the frames handed out, in either branch, and is compared with end_frames below.
    std::size_t next = 0;
    if (options.window) {
        const int code = run_window(
            rt, file.first_scene, static_cast<long long>(file.frames.size()), "",
            [&](engine::InputFeed& feed, double& dt) {
                // Once the recorded frames are used up, input and dt are left as they came.
                if (next >= file.frames.size()) return;
                const ReplayFrame& f = file.frames[next++];
                for (const engine::FeedAction& a : f.actions) feed.apply(a);
                dt = f.dt;
            },
            0, -1, true);
        if (code != 0) return code;
    } else {
        engine::InputFeed feed(world, nullptr);
        feed.set_screen(file.screen);
        HeadlessUi ui(world, feed);
        feed.set_ui(&ui.ui());
        // A window recording lays the UI out in the render phase, so a frame's input meets the
        // layout left by the step before. A headless recording lays it out in the loop below,
        // ahead of its input. Exactly one of the two applies to a file.
        if (file.window) ui.install();
        if (!rt.load_first_scene(file.first_scene, file.as_player)) {
            err << first_scene_failure(rt) << "\n";
            return 1;
        }
        for (; next < file.frames.size(); ++next) {
            const ReplayFrame& f = file.frames[next];
            feed.begin_frame();
            // The headless autopilot lays its UI out before its frame.
            if (!file.window) ui.build();
            for (const engine::FeedAction& a : f.actions) feed.apply(a);
            world.step(f.dt);
        }
    }

    const std::string digest = log_digest(world);
    // Reached only in plain play: verifying a recording without an end line returned earlier.
    if (!file.complete) {
        out << "replayed " << next << " frames\n";
        return 0;
    }
    // The count is checked as well as the digest: with 600 frames recorded and 500 played, equal
    // digests would still be reported as a difference.
    if (digest == file.digest && next == file.end_frames) {
        out << "replay " << (options.verify ? "verified" : "played") << ": " << next << " frames, log digest "
            << digest << "\n";
        return 0;
    }
    out << "replay differs from the recording: log digest " << digest << " after " << next
        << " frames, recorded " << file.digest << " after " << file.end_frames << " frames\n";
    // A difference fails the command only when verifying; plain play reports it and still returns
    // 0.
    return options.verify ? 1 : 0;
}

}  // namespace app
