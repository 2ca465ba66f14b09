#pragma once
// One running game: the world with its content, preferences, scenes and audio, every component
// type registered. The executable, the scenario console and the tests all build on it.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/world.hpp"

namespace engine {
class PreferenceStore;
class SceneManager;
class AudioSystem;
}  // namespace engine

namespace app {

struct RuntimeOptions {
    std::filesystem::path content_dir;
    std::filesystem::path data_dir;
    uint64_t seed = 1;
    double dt = 1.0 / 60.0;
    bool headless = true;
    bool echo_log = false;
    bool memory_prefs = false;  // tests: a store that never touches the disk
    bool cheats = false;        // the levels' debug buttons (/Canvas/Cheats) are shown
    // A run that is recorded or replayed: background loads count components in a window too (not
    // milliseconds), navigation meshes are built rather than taken from the cache, and the content
    // files read are tracked, so the run can happen again frame for frame.
    bool replayable = false;
    // Seconds a download may take before the player sees it fail; 0 keeps the game's own limit.
    // Tests set it short.
    double download_time_limit = 0;
    std::string bundle_origin = {};  // downloads go to this server instead (DownloadManager::set_origin)
};

// Draws the frames when the runtime plays in a window: it steps the world itself (so each step
// shows) and can save the picture. Headless runs have none.
class FramePresenter {
  public:
    virtual ~FramePresenter() = default;
    virtual void step(engine::World& world, double dt) = 0;
    virtual bool save_screenshot(const std::string& path, std::string& error) = 0;
};

class Runtime {
  public:
    explicit Runtime(RuntimeOptions options);
    ~Runtime();

    engine::World& world() { return *world_; }
    engine::SceneManager& scenes() { return *scenes_; }
    engine::PreferenceStore& prefs() { return *prefs_; }
    engine::AudioSystem& audio() { return *audio_; }
    const RuntimeOptions& options() const { return options_; }

    // An error text when the content's build list is unusable (the game cannot start).
    const std::string& startup_error() const { return startup_error_; }

    // Loads a scene before the first frame, as the game does at start-up. With `as_player_starts`
    // (the executable's --scene) a level scene starts the way the menu starts it: "LoadGame" :=
    // its build index, then the environment "Envi"; tests and scenarios load it as it is.
    bool load_first_scene(const std::string& name_or_index, bool as_player_starts = false);
    // A quality level chosen on the command line: set now, and kept over the stored choice.
    void choose_quality_level(int level);
    // A render scale chosen on the command line: set now, and kept over the stored choice.
    void choose_render_scale(float scale);
    // Why the first scene did not load: which scene and the reason; empty after a good start.
    const std::string& first_scene_error() const { return first_scene_error_; }
    // The log file of this run (empty when the run keeps no log file).
    std::filesystem::path log_path() const;
    void step();
    void set_dt(double dt) { options_.dt = dt; }
    // The window a scenario plays in, or nullptr (headless).
    void set_presenter(FramePresenter* presenter) { presenter_ = presenter; }
    FramePresenter* presenter() const { return presenter_; }
    double dt() const { return options_.dt; }

    // The content files this run read, when it is replayable (else nullptr).
    const class TrackedContent* tracked_content() const { return tracked_.get(); }
    // The replay this run writes (--record), or nullptr.
    class ReplayRecorder* recorder() const {
        return recorder_.get();
    }
    void set_recorder(std::unique_ptr<ReplayRecorder> recorder);

    // Reachability override for downloads: std::nullopt returns to real detection.
    std::function<void(std::optional<bool>)> force_reachability;

  private:
    RuntimeOptions options_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<engine::PreferenceStore> prefs_;
    std::unique_ptr<class PreferenceRetry> prefs_retry_;
    std::unique_ptr<engine::SceneManager> scenes_;
    std::unique_ptr<engine::AudioSystem> audio_;
    std::string startup_error_;
    FramePresenter* presenter_ = nullptr;
    std::string first_scene_error_;
    int chosen_quality_ = -1;
    float chosen_render_scale_ = 0.0f;
    std::unique_ptr<std::ofstream> log_file_;
    std::unique_ptr<engine::System> cheats_;
    std::shared_ptr<TrackedContent> tracked_;
    std::unique_ptr<ReplayRecorder> recorder_;
};

// The one line that says which first scene did not load, why, and where the log is.
std::string first_scene_failure(const Runtime& runtime);

// Registers every engine and game component type (once per process; repeated calls are harmless).
void register_all_components();

// The default content folder: the game's own content/.
std::filesystem::path default_content_dir();
std::filesystem::path default_data_dir();

}  // namespace app
