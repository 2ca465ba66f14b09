#pragma once
#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/detached_tasks.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/scene_load.hpp"

namespace engine {

class Blueprint;

struct SceneInfo {
    SceneId id = 0;
    std::string name;
    int build_index = -1;  // -1 for scenes from bundles
    uint64_t bundle = 0;
};

// Scenes: the build list, loading (single or additive, at once or in the background), the active
// scene, unloading, scenes from bundles, and templates. It is the world's TemplateSpawner and
// runs in the scene-activation and end-of-frame phases.
// How much a background load checks per frame. Headless runs count components, so the same
// content loads over the same frames on every machine and logs stay identical; a window gives
// loading a slice of each frame's time instead, however fast the machine is.
struct LoadBudget {
    std::size_t components = 512;  // at most this many components checked a frame (0: no limit)
    double seconds = 0;            // when above 0: stop checking once this much time has gone
    // Objects made a frame once the scene may go live (0: no limit); with `seconds`, making the
    // objects stops once that much time has gone too. The scene goes live in the frame its last
    // objects are made.
    std::size_t build_steps = 0;
    // The file is parsed on a worker thread while frames go on (a large scene takes longer to parse
    // than a frame lasts); headless runs parse in a frame of their own, so logs stay identical.
    bool parse_on_worker = false;
};

class SceneManager final : public System, public TemplateSpawner {
  public:
    explicit SceneManager(World& world);
    ~SceneManager() override;

    // Reads build.json from the world's content; returns an error text, or empty when fine.
    std::string load_build_list();
    const std::vector<std::string>& build_list() const { return build_; }
    int build_index_of(std::string_view name) const;

    // Immediate loads happen at the end of the frame. false when the build has no such scene.
    bool load(std::string_view name, LoadMode mode = LoadMode::single);
    bool load(int build_index, LoadMode mode = LoadMode::single);
    // Background loads; null when the build (and every loaded bundle) has no such scene.
    std::shared_ptr<SceneLoad> load_async(std::string_view name, LoadMode mode = LoadMode::single);
    std::shared_ptr<SceneLoad> load_async(int build_index, LoadMode mode = LoadMode::single);
    // A scene of one loaded bundle by name, even when the build has a scene of that name too; null
    // when the bundle has no such scene. `immediate` loads at the end of the frame, as load() does,
    // and the operation tells whether it failed.
    std::shared_ptr<SceneLoad> load_from_bundle(uint64_t bundle, std::string_view name,
                                                LoadMode mode = LoadMode::single, bool immediate = false);
    void unload(SceneId scene);

    const SceneInfo* active_scene() const;
    int active_build_index() const;
    const std::vector<SceneInfo>& scenes() const { return scenes_; }
    const SceneInfo* find_scene(std::string_view name) const;
    bool is_loaded(std::string_view name) const { return find_scene(name) != nullptr; }
    bool busy() const { return !pending_.empty(); }
    void set_load_budget(LoadBudget budget) { budget_ = budget; }
    const LoadBudget& load_budget() const { return budget_; }

    // Bundles: their scenes load by name; removing one destroys every object loaded from it.
    uint64_t add_bundle(std::shared_ptr<const ContentSource> content,
                        const std::vector<std::string>& scene_paths);
    void remove_bundle(uint64_t bundle);
    std::vector<uint64_t> bundle_ids() const;

    // Checks a scene file completely, as loading would; returns the error text or empty.
    std::string check_scene(std::string_view name);
    // Checks every scene of a bundle against the registered types before the bundle is taken:
    // unknown types, fields and operations, wrong value kinds, references within the scene.
    // References to objects outside the scene are left to the load. The error text, or empty.
    std::string check_bundle_scenes(const ContentSource& content,
                                    const std::vector<std::string>& scene_paths);

    bool has_template(std::string_view name) const override;
    GameObject* spawn(std::string_view name, Vec3 position, Quat rotation, GameObject* parent) override;

    void run(World& world, Phase phase) override;

  private:
    struct BundleEntry {
        uint64_t id;
        std::shared_ptr<const ContentSource> content;
        std::vector<std::string> scene_paths;
    };
    std::shared_ptr<SceneLoad> make_load(std::string_view name, int build_index, LoadMode mode,
                                         uint64_t only_bundle = 0);
    bool advance(SceneLoad& op, std::size_t budget);
    using Clock = std::chrono::steady_clock;
    // Time-budgeted steps measure the frame's budget from `start`.
    bool advance_in_budget(SceneLoad& op, Clock::time_point start);
    bool build_some(SceneLoad& op, std::size_t budget);
    bool build_in_budget(SceneLoad& op, Clock::time_point start);
    void activate(SceneLoad& op);
    void dispose(std::unique_ptr<BlueprintBuild> build, std::unique_ptr<Blueprint> blueprint);
    void fail(SceneLoad& op, const std::string& error);
    const Blueprint* template_blueprint(std::string_view name);

    World& world_;
    std::vector<std::string> build_;
    std::vector<SceneInfo> scenes_;
    SceneId active_ = 0;
    SceneId next_id_ = 1;
    std::vector<std::shared_ptr<SceneLoad>> pending_;
    LoadBudget budget_;
    std::vector<BundleEntry> bundles_;
    uint64_t next_bundle_ = 1;
    std::map<std::string, std::unique_ptr<Blueprint>, std::less<>> templates_;
    // Parses and the freeing of made scenes' descriptions on workers; waited for when the manager
    // goes (first, before what they might touch).
    DetachedTasks workers_;
};

}  // namespace engine
