#include "game/session/MissionCompleteController.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/registrar.hpp"
#include "engine/scene/bundle_content.hpp"
#include "engine/scene/scene.hpp"
#include "game/common/saturating.hpp"
#include "game/common/saved_prefs.hpp"
#include "game/loading/loading_routine.hpp"

namespace game {

void MissionCompleteController::nextLevel() {
    auto& p = prefs(world());
    p.set_int(keys::LoadGame, saturating_add(p.get_int(keys::LoadGame), 1));
    start_routine(LoadYourAsyncScene("Envi"));
    world().time().set_time_scale(1);
}

void MissionCompleteController::restartLevel() {
    start_routine(LoadYourAsyncScene("Envi"));
    world().time().set_time_scale(1);
}

void MissionCompleteController::home() {
    unload_bundles();
    start_routine(LoadYourAsyncScene("MainMenu"));
    world().time().set_time_scale(1);
}

engine::Routine MissionCompleteController::LoadYourAsyncScene(std::string index) {
    LoadRequest r;
    r.scene_name = std::move(index);
    r.wait_first = false;
    r.show_first = LoadingScreen;
    r.bar = ProgressBar;
    co_await load_with_progress(world(), r, nullptr);
}

namespace {

// Every loaded bundle with the objects loaded from it: those the world lists, then any other the
// scene manager still holds.
void unload_every_bundle(engine::World& world) {
    engine::unload_all_bundles(world);
    if (auto* scenes = world.service<engine::SceneManager>())
        for (uint64_t id : scenes->bundle_ids()) scenes->remove_bundle(id);
}

// Unloads every bundle once the panel that asked for it is gone, that is once the menu has
// replaced the downloaded level the panel came with.
class UnloadBundlesAfterSwitch final : public engine::System {
  public:
    explicit UnloadBundlesAfterSwitch(engine::World& world) : world_(world) {
        world_.add_system(engine::Phase::scene_activation, this, 10);
    }
    ~UnloadBundlesAfterSwitch() override { world_.remove_system(this); }
    UnloadBundlesAfterSwitch(const UnloadBundlesAfterSwitch&) = delete;
    UnloadBundlesAfterSwitch& operator=(const UnloadBundlesAfterSwitch&) = delete;

    void arm(engine::GameObject& panel) {
        panel_ = engine::ObjectRef(&panel);
        armed_ = true;
    }

    void run(engine::World& world, engine::Phase) override {
        if (!armed_ || panel_.get()) return;
        armed_ = false;
        unload_every_bundle(world);
    }

  private:
    engine::World& world_;
    engine::ObjectRef panel_;
    bool armed_ = false;
};

}  // namespace

// A panel that came with a downloaded level must outlive this call, or its load would never run:
// its own bundle then goes once the menu has replaced the level, every other bundle goes now.
void MissionCompleteController::unload_bundles() {
    std::vector<uint64_t> own;
    for (const engine::GameObject* o = &game_object(); o; o = o->parent())
        if (o->bundle() != 0) own.push_back(o->bundle());
    if (own.empty()) {
        unload_every_bundle(world());
        return;
    }
    auto* scenes = world().service<engine::SceneManager>();
    for (uint64_t id : scenes->bundle_ids())
        if (std::find(own.begin(), own.end(), id) == own.end()) scenes->remove_bundle(id);
    auto* later = world().service<UnloadBundlesAfterSwitch>();
    if (!later) later = &world().emplace_service<UnloadBundlesAfterSwitch>(world());
    later->arm(game_object());
}

void register_MissionCompleteController() {
    engine::register_component<MissionCompleteController>("MissionCompleteController")
        .HC_FIELD(assetBundle)
        .HC_FIELD(LoadingScreen)
        .HC_FIELD(ProgressBar)
        .HC_OP(nextLevel)
        .HC_OP(restartLevel)
        .HC_OP(home)
        .HC_OP(LoadYourAsyncScene);
}

}  // namespace game
