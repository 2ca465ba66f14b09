#include "app/runtime.hpp"

#include <cstdlib>
#include <fstream>
#include <iostream>

#include "app/downloads.hpp"
#include "app/preference_retry.hpp"
#include "app/replay/recorder.hpp"
#include "app/replay/tracked_content.hpp"
#include "app/url_opener.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/installers.hpp"
#include "engine/nav/nav.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/scene.hpp"
#include "game/common/saved_prefs.hpp"
#include "game/loading/current_level.hpp"
#include "game/menu/settings_handlers.hpp"

namespace app {

namespace {

// --cheats: shows the levels' debug buttons whenever a level's HUD has them switched off.
class ShowCheats final : public engine::System {
  public:
    void run(engine::World& world, engine::Phase) override {
        if (engine::GameObject* o = world.find("/Canvas/Cheats"); o && !o->active_self()) o->set_active(true);
    }
};

}  // namespace

std::filesystem::path default_content_dir() {
    if (const char* env = std::getenv("HEROCITY_CONTENT")) return env;
    return HC_DEFAULT_CONTENT_DIR;
}

std::filesystem::path default_data_dir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "herocity";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "herocity";
    return std::filesystem::temp_directory_path() / "herocity";
}

Runtime::Runtime(RuntimeOptions options) : options_(std::move(options)) {
    register_all_components();
    world_ = std::make_unique<engine::World>(options_.seed);
    engine::World& w = *world_;
    if (options_.content_dir.empty()) options_.content_dir = default_content_dir();
    auto content = std::make_shared<engine::DirectoryContent>(options_.content_dir);
    if (options_.replayable) {
        tracked_ = std::make_shared<TrackedContent>(content);
        w.set_content(tracked_);
    } else {
        w.set_content(content);
    }

    std::error_code ec;
    if (!options_.memory_prefs) {
        std::filesystem::create_directories(options_.data_dir / "logs", ec);
        log_file_ =
            std::make_unique<std::ofstream>(options_.data_dir / "logs" / "last-run.log", std::ios::trunc);
    }
    const bool echo = options_.echo_log;
    std::ofstream* file = log_file_ && *log_file_ ? log_file_.get() : nullptr;
    w.log().set_echo([echo, file](const std::string& line) {
        if (echo) std::cout << line << '\n';
        if (file) {
            *file << line << '\n';
            file->flush();
        }
    });

    if (options_.memory_prefs) {
        prefs_ = engine::PreferenceStore::in_memory();
    } else {
        auto opened = engine::PreferenceStore::open(options_.data_dir / "prefs.db");
        prefs_ = std::move(opened.store);
        // The disk's troubles, not the game's: aside, so a replay elsewhere logs the same game.
        if (!opened.warning.empty()) w.log().aside(engine::LogLevel::error, opened.warning);
        prefs_->set_reporter(
            [&w](const std::string& message) { w.log().aside(engine::LogLevel::error, message); });
        prefs_retry_ = std::make_unique<PreferenceRetry>(w, *prefs_);
    }
    w.set_service<engine::PreferenceStore>(prefs_.get());
    if (!options_.headless) w.platform().set_url_opener(desktop_url_opener(w.log()));
    scenes_ = std::make_unique<engine::SceneManager>(w);
    // A window gives background loading 8 ms of each frame, for checking components and then for
    // making the objects, and parses scene files on a worker; headless runs count components, enough
    // a frame for the city's 25,000 to be checked in a few frames, parse in a frame of their own and
    // make a scene's objects in the frame it goes live. A run that records or replays counts too,
    // window or not, so the frame a scene goes live is the same in both.
    const bool counted = options_.headless || options_.replayable;
    scenes_->set_load_budget(
        counted ? engine::LoadBudget{.components = 4096}
                : engine::LoadBudget{.components = 0, .seconds = 0.008, .parse_on_worker = true});
    audio_ = std::make_unique<engine::AudioSystem>(w);
    w.time().set_fixed_delta(0.02f);
    engine::install_modules(w);
    install_downloads(*this);
    if (auto* nav = w.service<engine::NavigationSystem>()) {
        if (!options_.memory_prefs && !options_.replayable)
            nav->set_cache_directory(options_.data_dir / "navmesh");
        // A window reads or builds the navigation mesh on a worker while frames go on.
        nav->set_build_on_worker(!counted);
    }
    if (options_.cheats) {
        cheats_ = std::make_unique<ShowCheats>();
        w.add_system(engine::Phase::late, cheats_.get());
    }
    startup_error_ = scenes_->load_build_list();
    if (!startup_error_.empty()) w.log().error(startup_error_);
}

void Runtime::set_recorder(std::unique_ptr<ReplayRecorder> recorder) {
    recorder_ = std::move(recorder);
}

Runtime::~Runtime() {
    // Objects go before the services their components use; the world itself goes last.
    if (cheats_) world_->remove_system(cheats_.get());
    world_->clear();
}

bool Runtime::load_first_scene(const std::string& name_or_index, bool as_player_starts) {
    // The player's stored quality, frame-rate and sound choices hold from the first frame on.
    game::settings::apply_stored(*world_);
    if (chosen_quality_ >= 0) world_->platform().set_quality_level(chosen_quality_);
    if (chosen_render_scale_ > 0.0f) world_->platform().set_render_scale(chosen_render_scale_);
    first_scene_error_.clear();
    char* end = nullptr;
    long index = std::strtol(name_or_index.c_str(), &end, 10);
    const bool by_index = !name_or_index.empty() && end && *end == '\0';
    const int build_index = by_index ? static_cast<int>(index) : scenes_->build_index_of(name_or_index);
    std::string name = by_index ? (build_index >= 0 && build_index < int(scenes_->build_list().size())
                                       ? scenes_->build_list()[build_index]
                                       : std::string())
                                : name_or_index;
    if (name.empty() || build_index < 0) {
        first_scene_error_ = "\"" + name_or_index + "\": the build has no such scene (" +
                             world_->content().describe("build.json") + ")";
        world_->log().error("first scene " + first_scene_error_);
        return false;
    }
    // A level needs its environment: start it as the level selection does.
    if (as_player_starts && game::is_level_scene(*scenes_, build_index) &&
        scenes_->build_index_of("Envi") >= 0) {
        prefs_->set_int(game::keys::LoadGame, build_index);
        world_->log().info("level \"" + name + "\" starts inside \"Envi\"");
        name = "Envi";
    }
    const bool ok = scenes_->load(name);
    // Requested loads happen in the end-of-frame phase; run it now, before the first frame.
    scenes_->run(*world_, engine::Phase::end_of_frame);
    if (ok && scenes_->active_scene() != nullptr) return true;
    std::string why = scenes_->check_scene(name);
    if (why.empty()) why = "it did not load";
    first_scene_error_ = "\"" + name + "\": " + why;
    world_->log().error("first scene " + first_scene_error_);
    return false;
}

void Runtime::choose_quality_level(int level) {
    chosen_quality_ = level;
    world_->platform().set_quality_level(level);
}

void Runtime::choose_render_scale(float scale) {
    chosen_render_scale_ = scale;
    world_->platform().set_render_scale(scale);
}

std::string first_scene_failure(const Runtime& rt) {
    std::string text = "the first scene " + rt.first_scene_error();
    const std::filesystem::path log = rt.log_path();
    if (!log.empty()) text += " (log: " + log.string() + ")";
    return text;
}

std::filesystem::path Runtime::log_path() const {
    if (!log_file_) return {};
    return options_.data_dir / "logs" / "last-run.log";
}

void Runtime::step() {
    if (presenter_)
        presenter_->step(*world_, options_.dt);
    else
        world_->step(options_.dt);
}

}  // namespace app
