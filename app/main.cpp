// herocity: the game, in a window or headless, and the scenario console.
#include <cerrno>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/autopilot/run_autopilot.hpp"
#include "app/describe.hpp"
#include "app/front_end.hpp"
#include "app/replay/recorder.hpp"
#include "app/replay/replay_run.hpp"
#include "app/runtime.hpp"
#include "app/scenario.hpp"
#include "engine/net/download_manager.hpp"
#include "engine/render/quality.hpp"
#include "engine/window/input_feed.hpp"

namespace {

const char* usage =
    "Usage: herocity [options]\n"
    "  (no options)            play in a window, starting at build index 0\n"
    "  --headless              no window, no audio device, deterministic clocks\n"
    "  --frames N              stop after N frames (headless default: 600)\n"
    "  --dt S                  frame time in headless mode (default 1/60)\n"
    "  --seed N                random seed (default 1)\n"
    "  --quality N             start at quality level N (0 to 2; default 2)\n"
    "  --render-scale X        draw the 3D picture at X (0.25 to 1) of the window's size and scale it\n"
    "                          up (default: the quality level's own, or the stored \"RenderScale\")\n"
    "  --scene NAME|INDEX      first scene (default: build index 0)\n"
    "  --data-dir DIR          preferences, download cache and logs (default: the XDG data directory)\n"
    "  --content DIR           content root (default: the game's content/)\n"
    "  --scenario FILE         run a scenario: exit 0 when every expect holds, 1 when one fails, 2 when "
    "malformed\n"
    "  --window                with --scenario: play it in a window; its screenshot lines save pictures\n"
    "  --screenshot FRAME:FILE.png  save what the window shows at that frame\n"
    "  --frame-stats S         in a window: skip S seconds, then measure --frames frames, unpaced, and\n"
    "                          print frame time, CPU time, draw calls and peak memory at the end\n"
    "  --describe [TYPE]       list the component types, or one type's fields and operations\n"
    "  --quiet                 do not print the log in headless mode\n"
    "  --print-log             print the log (headless, and with --verify)\n"
    "  --autopilot             the game plays itself from the main menu, levels 1 to 6 in order\n"
    "                          (headless or in the window); exit 0 when every level is won\n"
    "  --level N|A-B           with --autopilot: play only level N, or levels A to B in order (chosen\n"
    "                          in the menu; level 7 is downloaded, so start tools/serve_bundles.sh)\n"
    "  --bundle-origin URL     downloads go to this server (http://127.0.0.1:PORT), paths kept\n"
    "  --level-time S          with --autopilot: game seconds a level may take (default 600)\n"
    "  --cheats                show the debug CLEAR and FAIL buttons on the levels' HUD\n"
    "  --record FILE           write a replay of this run (in the window or headless, the autopilot too)\n"
    "  --replay FILE           play a replay again (in a window, or headless with --headless)\n"
    "  --verify FILE           replay headless and compare its log with the recorded one: exit 0 when\n"
    "                          the same, 1 when it differs or the content is not the recording's\n"
    "  --help                  this text\n"
    "  pack-bundle SRC OUT     pack a content folder into a level bundle\n";

// Reads the argument after option i into out and moves i onto it, so the caller's loop continues
// with the next option. The value is taken as it stands, even with a leading dash: "--frames -5"
// passes here and is refused by the range check. With nothing left to read, i stays put, the usage
// is printed and the caller exits with 2.
bool need_value(int& i, int argc, char** argv, std::string& out) {
    if (i + 1 >= argc) {
        std::cerr << argv[i] << " needs a value\n" << usage;
        return false;
    }
    out = argv[++i];
    return true;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // glibc gives every thread that allocates an arena of its own, and the navigation builder
    // ran one worker per core: each arena kept a few MB it never handed back, about 35 MB of
    // the city's peak memory on a 15-core machine. Two arenas serve every thread well enough.
    mallopt(M_ARENA_MAX, 2);
#endif
    // Options are gathered first and acted on after the parsing loop, so most of them may come in
    // any order. Each mode then returns on its own: describe, replay, scenario, autopilot, window
    // play and last the plain headless loop. Bad usage and failed startup return 2, which keeps
    // them apart from a run that failed with 1.
    app::RuntimeOptions opt;
    // Set before parsing so that --data-dir can replace it.
    opt.data_dir = app::default_data_dir();
    bool headless = false, quiet = false, frames_set = false, print_log = false;
    // This default is meant for plain headless play. frames_set records whether the user gave a
    // number, because the window then runs without a limit and the headless autopilot works out
    // its own.
    long long frames = 600;
    std::string scenario_file, first_scene = "0", screenshot, value;
    bool describe_mode = false, autopilot = false;
    // The negative values and the zero scale below mean "not given"; valid input cannot produce
    // them, so they double as flags later.
    int quality = -1;
    float render_scale = 0.0f;
    double frame_stats_skip = -1;
    bool scenario_window = false;
    app::AutopilotOptions pilot;
    std::string describe_type;
    std::string record_file, replay_file;
    bool verify = false;

    // Recognised only as the first argument, ahead of option parsing. With the program name, the
    // command and two paths, argc must be exactly 4.
    if (argc >= 2 && std::string(argv[1]) == "pack-bundle") {
        if (argc != 4) {
            std::cerr << "usage: herocity pack-bundle SRC OUT\n";
            return 2;
        }
        return app::pack_bundle_command(argv[2], argv[3]);
    }

    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << usage;
            return 0;
        } else if (a == "--headless") {
            headless = true;
        } else if (a == "--quiet") {
            quiet = true;
        } else if (a == "--print-log") {
            // Of --quiet and --print-log, the later one decides quiet. print_log itself stays set
            // and matters only to --verify.
            quiet = false;
            print_log = true;
        } else if (a == "--autopilot") {
            autopilot = true;
        } else if (a == "--cheats") {
            opt.cheats = true;
        } else if (a == "--level") {
            if (!need_value(i, argc, argv, value)) return 2;
            char* end = nullptr;
            // A single number sets both ends: "3" plays level 3 alone. For "2-5" the first read
            // stops at the dash and the second starts after it, giving 2 and 5. Text without a
            // number reads as 0 and a reversed range such as "7-3" ends below its start, so the
            // check below refuses both, as it does anything left over at the end.
            pilot.first_level = pilot.last_level = int(std::strtol(value.c_str(), &end, 10));
            if (*end == '-') pilot.last_level = int(std::strtol(end + 1, &end, 10));
            if (pilot.first_level < 1 || pilot.last_level < pilot.first_level || *end != '\0') {
                std::cerr << "--level needs a level number from 1, or a range such as 1-7\n";
                return 2;
            }
        } else if (a == "--bundle-origin") {
            if (!need_value(i, argc, argv, opt.bundle_origin)) return 2;
        } else if (a == "--level-time") {
            if (!need_value(i, argc, argv, value)) return 2;
            // atof returns 0 for text that is not a number, so the check for a positive value
            // refuses that too.
            pilot.level_time_limit = std::atof(value.c_str());
            if (pilot.level_time_limit <= 0) {
                std::cerr << "--level-time needs a positive number of seconds\n";
                return 2;
            }
        } else if (a == "--has-window-support") {
            // The answer is the exit code alone, given at once; options after this one are not
            // read.
            return app::window_available() ? 0 : 1;
        } else if (a == "--frames") {
            if (!need_value(i, argc, argv, value)) return 2;
            char* end = nullptr;
            // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE
            // would make a good number look too large.
            errno = 0;
            frames = std::strtoll(value.c_str(), &end, 10);
            // An empty value needs its own test: nothing is parsed, yet end already points at the
            // terminating zero.
            if (value.empty() || *end != '\0' || errno == ERANGE || frames < 1) {
                std::cerr << "--frames needs a whole number of frames, 1 or more (got \"" << value << "\")\n";
                return 2;
            }
            frames_set = true;
        } else if (a == "--dt") {
            if (!need_value(i, argc, argv, value)) return 2;
            // As with --level-time, text that is not a number becomes 0 and is refused. The step
            // must be above zero because the autopilot's frame cap divides by it.
            opt.dt = std::atof(value.c_str());
            if (opt.dt <= 0) {
                std::cerr << "--dt needs a positive number\n";
                return 2;
            }
        } else if (a == "--seed") {
            if (!need_value(i, argc, argv, value)) return 2;
            opt.seed = std::strtoull(value.c_str(), nullptr, 10);
        } else if (a == "--quality") {
            if (!need_value(i, argc, argv, value)) return 2;
            char* end = nullptr;
            const long level = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || level < 0 || level > 2) {
                std::cerr << "--quality needs 0, 1 or 2\n";
                return 2;
            }
            quality = int(level);
        } else if (a == "--render-scale") {
            if (!need_value(i, argc, argv, value)) return 2;
            char* end = nullptr;
            const double scale = std::strtod(value.c_str(), &end);
            // The range is tested as a negated "inside", because strtod accepts "nan" and every
            // comparison with NaN is false. Testing for "below or above" would let it through.
            if (value.empty() || *end != '\0' || !(scale >= engine::min_render_scale && scale <= 1.0)) {
                std::cerr << "--render-scale needs a number from 0.25 to 1 (got \"" << value << "\")\n";
                return 2;
            }
            render_scale = float(scale);
        } else if (a == "--scene") {
            if (!need_value(i, argc, argv, first_scene)) return 2;
        } else if (a == "--data-dir") {
            if (!need_value(i, argc, argv, value)) return 2;
            opt.data_dir = value;
        } else if (a == "--content") {
            if (!need_value(i, argc, argv, value)) return 2;
            opt.content_dir = value;
        } else if (a == "--scenario") {
            if (!need_value(i, argc, argv, scenario_file)) return 2;
        } else if (a == "--record") {
            if (!need_value(i, argc, argv, record_file)) return 2;
        } else if (a == "--replay" || a == "--verify") {
            // The two options share one file and one flag, so if both are given the last one
            // decides the file and the mode.
            if (!need_value(i, argc, argv, replay_file)) return 2;
            verify = a == "--verify";
        } else if (a == "--window") {
            scenario_window = true;
        } else if (a == "--screenshot") {
            if (!need_value(i, argc, argv, screenshot)) return 2;
        } else if (a == "--frame-stats") {
            if (!need_value(i, argc, argv, value)) return 2;
            char* end = nullptr;
            frame_stats_skip = std::strtod(value.c_str(), &end);
            // Negated for NaN as above; the upper bound also keeps out infinity. A value of 0 is
            // valid and measures from the start, which is why "not given" is negative.
            if (value.empty() || *end != '\0' || !(frame_stats_skip >= 0 && frame_stats_skip < 1e6)) {
                std::cerr << "--frame-stats needs the seconds to skip, 0 or more (got \"" << value << "\")\n";
                return 2;
            }
        } else if (a == "--describe") {
            describe_mode = true;
            // The type is optional, so the next argument is taken only if it does not start with a
            // dash. "--describe --quiet" lists all types and leaves --quiet to be parsed as an
            // option.
            if (i + 1 < argc && argv[i + 1][0] != '-') describe_type = argv[++i];
        } else {
            std::cerr << "unknown option " << a << "\n" << usage;
            return 2;
        }
    }

    if (describe_mode) {
        // No Runtime is created in this mode, so the registry has to be filled here before it is
        // read.
        app::register_all_components();
        if (!app::describe(std::cout, describe_type)) {
            std::cerr << "no component type \"" << describe_type << "\"\n";
            return 2;
        }
        return 0;
    }

    // Conflicts are checked once everything is parsed, so the order of the options does not
    // matter.
    if (!screenshot.empty() && (headless || !scenario_file.empty())) {
        std::cerr << "--screenshot needs a window: it cannot be taken with --headless or --scenario\n";
        return 2;
    }
    if (frame_stats_skip >= 0 && (headless || autopilot || !scenario_file.empty())) {
        std::cerr << "--frame-stats measures the window: it cannot be used with --headless, --autopilot or "
                     "--scenario\n";
        return 2;
    }

    // A replay takes just the content folder and the output choices from the command line. Options
    // such as --seed, --quality or --scene are not passed on.
    if (!replay_file.empty()) {
        if (!record_file.empty() || !scenario_file.empty() || autopilot) {
            std::cerr << "--replay and --verify play a recording alone: not with --record, --scenario or "
                         "--autopilot\n";
            return 2;
        }
        app::ReplayRunOptions ro;
        ro.content_dir = opt.content_dir;
        ro.verify = verify;
        // Verifying stays without a window even where a display exists. A plain replay falls back
        // to headless when there is none.
        ro.window = !verify && !headless && app::window_available();
        // Verifying prints only its verdict, unless the log is asked for (to read the game's result).
        ro.echo_log = verify ? print_log : headless && !quiet;
        return app::run_replay(replay_file, ro, std::cout, std::cerr);
    }
    // Placed after the replay branch, which has its own check against --record, and before the
    // scenario branch, which would otherwise run without recording anything.
    if (!record_file.empty() && !scenario_file.empty()) {
        std::cerr << "--record records play, not a scenario (a scenario is its own record)\n";
        return 2;
    }

    if (!scenario_file.empty()) {
        std::ifstream in(scenario_file);
        if (!in) {
            std::cerr << scenario_file << ": cannot read the scenario\n";
            return 2;
        }
        std::stringstream ss;
        // The whole file is read first because the parser works on one string; the file name is
        // passed along with it.
        ss << in.rdbuf();
        app::Scenario scenario;
        std::string error;
        if (!app::Scenario::parse(scenario_file, ss.str(), scenario, error)) {
            std::cerr << error << "\n";
            return 2;
        }
        // The scenario is handed the command line's seed and returns the one to use. This must
        // happen before the Runtime is built from these options.
        opt.seed = scenario.seed(opt.seed);
        // Holds with --window as well: the runtime stays headless, and the window is added only as
        // a presenter for the pictures.
        opt.headless = true;
        opt.echo_log = !quiet;
        app::Runtime rt(opt);
        // Exit code 2, as for a malformed scenario, so that a failed startup is not taken for a
        // failed expect.
        if (!rt.startup_error().empty()) {
            std::cerr << rt.startup_error() << "\n";
            return 2;
        }
        // Applied once the runtime exists and before the first scene is loaded. When an option was
        // not given the call is skipped, and whatever the runtime has already chosen stands.
        if (quality >= 0) rt.choose_quality_level(quality);
        if (render_scale > 0.0f) rt.choose_render_scale(render_scale);
        if (scenario_window) return app::run_scenario_in_window(rt, scenario, first_scene, std::cout);
        app::ScenarioResult r = scenario.run(rt, first_scene, std::cout);
        return r.exit_code;
    }

    // Without a display, play goes on headless, except when a picture or a measurement was asked
    // for, which only a window can give. Setting headless here steers all that follows: the log,
    // the frame limit and what the replay's header says.
    if (!headless && !app::window_available()) {
        if (!screenshot.empty() || frame_stats_skip >= 0) {
            std::cerr << "no display available: " << (screenshot.empty() ? "--frame-stats" : "--screenshot")
                      << " needs a window\n";
            return 2;
        }
        std::cerr << "no display available: running headless\n";
        headless = true;
    }
    opt.headless = headless;
    // The log is echoed only in headless runs; a window run leaves it off whether or not --quiet
    // was given.
    opt.echo_log = headless && !quiet;
    // Has to be set before the next line, since the Runtime is built from these options.
    opt.replayable = !record_file.empty();
    app::Runtime rt(opt);
    if (!rt.startup_error().empty()) {
        std::cerr << rt.startup_error() << "\n";
        return 2;
    }
    if (quality >= 0) rt.choose_quality_level(quality);
    if (render_scale > 0.0f) rt.choose_render_scale(render_scale);
    if (!record_file.empty()) {
        app::ReplayFile header;
        header.seed = opt.seed;
        header.window = !headless;
        // Uses headless as it stands after the display check, so a run that fell back to headless
        // is recorded as one. A quality of -1 is stored as it is when none was chosen.
        header.quality = quality;
        header.cheats = opt.cheats;
        header.first_scene = first_scene;
        // False only for the headless autopilot; every other recorded run, the autopilot in a
        // window included, sets it.
        header.as_player = !(autopilot && headless);
        auto recorder = std::make_unique<app::ReplayRecorder>();
        std::string error;
        // The recorder starts before the first scene loads and is given the preferences and the
        // download manager as they are at that point. If it cannot start, nothing is played.
        if (!recorder->start(record_file, header, rt.prefs(), rt.world().service<engine::DownloadManager>(),
                             error)) {
            std::cerr << error << "\n";
            return 2;
        }
        // The runtime owns the recorder from here on. The frame loops fetch it through recorder(),
        // which gives null in a run that is not recorded.
        rt.set_recorder(std::move(recorder));
    }
    // The replay is completed however the run ends; a run that went well but whose replay could not
    // be written fails.
    auto finish_recording = [&](int code) {
        // Without a recorder the code passes through unchanged, so the ways out below can all use
        // this helper.
        app::ReplayRecorder* recorder = rt.recorder();
        if (!recorder) return code;
        std::string error;
        if (!recorder->finish(rt.world(), rt.tracked_content(), error)) {
            std::cerr << error << "\n";
            // A code that already reports a failure is kept, so a lost autopilot run whose replay
            // also fails to write still returns its own code.
            return code == 0 ? 1 : code;
        }
        std::cerr << "replay of " << recorder->frames() << " frames written to " << record_file << "\n";
        return code;
    };
    if (autopilot) {
        // The pilot prints for itself only when the log is not echoed, that is in the window or
        // with --quiet.
        pilot.print = !opt.echo_log;
        // The default of 600 is not used here: without --frames the window gets -1, no limit, and
        // the run ends when the pilot has finished.
        if (!headless)
            return finish_recording(
                app::run_autopilot_window(rt, first_scene, pilot, frames_set ? frames : -1, screenshot));
        // Without a frame limit: every level's time limit, with room for menus and loading.
        const double levels = pilot.last_level - pilot.first_level + 1;
        // Each level gets its time limit plus 60 game seconds, divided by the step to give frames.
        // One level at 600 seconds and a step of 1/60 comes to about 660 * 60 = 39600 frames, and
        // six levels to about 237600.
        const long long cap =
            frames_set ? frames : static_cast<long long>(levels * (pilot.level_time_limit + 60) / opt.dt);
        return finish_recording(app::run_autopilot_headless(rt, first_scene, pilot, cap));
    }
    // Plain play has no hook before the step, and a fixed step of 0 lets each frame advance by the
    // time it took.
    if (!headless)
        return finish_recording(
            app::run_window(rt, first_scene, frames_set ? frames : -1, screenshot, {}, 0, frame_stats_skip));
    // A failed load still goes through finish_recording, so the replay file is completed with the
    // run's failure code kept.
    if (!rt.load_first_scene(first_scene, true)) {
        std::cerr << app::first_scene_failure(rt) << "\n";
        return finish_recording(1);
    }
    // Nothing is laid out in this mode, so the feed gets no UI.
    engine::InputFeed feed(rt.world(), nullptr);
    // Ends after the given number of frames or when the game asks to quit, and both count as
    // success. Each frame is recorded before its step, as in the other loops.
    for (long long f = 0; f < frames && !rt.world().platform().quit_requested(); ++f) {
        feed.begin_frame();
        if (app::ReplayRecorder* recorder = rt.recorder()) recorder->frame(feed, rt.dt());
        rt.step();
    }
    return finish_recording(0);
}
