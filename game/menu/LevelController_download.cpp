// The level download of the level selection: the bundle at url2 through the versioned download
// cache, its progress on the panel, then its first scene loaded at once. No stop button and no
// loading screen, unlike AssetDownloader.
#include "engine/core/registrar.hpp"
#include "engine/net/net.hpp"
#include "game/common/objects.hpp"
#include "game/common/saved_prefs.hpp"
#include "game/loading/download_panel.hpp"
#include "game/menu/LevelController.hpp"

namespace game {

void LevelController::Load() {
    start_routine(DownloadLevelBundle());
}

void LevelController::unlaodAsset() {
    if (assetBundle) assetBundle->unload();
    assetBundle.reset();
}

engine::Routine LevelController::DownloadLevelBundle() {
    unlaodAsset();
    auto* downloads = world().service<engine::DownloadManager>();
    if (!downloads) co_return;
    while (!downloads->cache_ready()) co_await engine::next_frame();
    std::shared_ptr<engine::DownloadRequest> request = downloads->request(url2, 1);
    // Waits capture the plain pointer: GCC 12 may destroy a temporary inside co_await twice, which
    // must not drop a reference count.
    engine::DownloadRequest* pending = request.get();

    const DownloadPanel panel{LoadingProgressPanel, ErrorPanel, slider, DownloadPercent, DownloadSize};
    while (!request->done()) {
        const DownloadFrame f = follow_download(panel, *downloads, *request, assetBundle != nullptr, stop);
        if (f != DownloadFrame::offline && download_percent(request->progress()) > 88.0f)
            prefs(world()).set_int(keys::isLoadingComplete, 1);
        if (f == DownloadFrame::stopped) break;
        co_await engine::next_frame();
        if (f == DownloadFrame::offline) break;
    }

    set_shown(DownloadPercent, false);
    set_shown(DownloadSize, false);
    co_await engine::wait_until([pending] { return pending->done(); });
    assetBundle = engine::load_bundle(world(), request->bundle());
    if (!assetBundle) {
        // A failed request (missing, refused or damaged bundle, or the network gone): say so
        // instead of leaving the panel up over nothing.
        world().log().warning(request->error());
        set_shown(ErrorPanel, true);
        request.reset();
        co_return;
    }
    request.reset();
    std::string why = "the bundle at " + url2 + " holds no scene";
    if (assetBundle->is_scene_bundle()) {
        const std::string name = assetBundle->scene_name(0);
        prefs(world()).set_string(keys::path, name);
        // The bundle's own scene, even when the build has one of the same name.
        std::shared_ptr<engine::SceneLoad> op = world().service<engine::SceneManager>()->load_from_bundle(
            assetBundle->id(), name, engine::LoadMode::single, true);
        engine::SceneLoad* load = op.get();
        if (load) {
            co_await engine::wait_until([load] { return load->is_done() || load->failed(); });
            if (!load->failed()) co_return;
            why = load->error();
        }
    }
    // No level came of it: the bundle goes with its cache entry, so a retry downloads it again.
    world().log().warning("downloaded level not loaded: " + why);
    downloads->forget(url2);
    unlaodAsset();
    set_shown(ErrorPanel, true);
}

void register_LevelController_download() {
    engine::Registrar<LevelController> r(
        *engine::Registry::instance().add("LevelController", typeid(LevelController)));
    r.HC_FIELD(url2)
        .HC_FIELD(LoadingProgressPanel)
        .HC_FIELD(DownloadSize)
        .HC_FIELD(DownloadPercent)
        .HC_FIELD(ErrorPanel)
        .HC_FIELD(stop)
        .HC_OP(Load)
        .HC_OP(unlaodAsset)
        .HC_OP(DownloadLevelBundle);
}

}  // namespace game
