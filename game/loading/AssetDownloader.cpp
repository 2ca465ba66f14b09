/*
 * Downloads a level bundle and opens the scene inside it, keeping one downloader alive across
 * scene changes. The buttons set or clear the stop flag and start the download routine, which
 * drops the old bundle, follows the request frame by frame and then splits on whether the server
 * can be reached. Online, it shows the loading screen and hands the scene to a second routine with
 * progress; offline, it tries what the request already holds and loads without progress. Both ways
 * end in level_loaded or level_failed, which settle the panels.
 */
#include "game/loading/AssetDownloader.hpp"

#include "engine/core/registrar.hpp"
#include "engine/net/net.hpp"
#include "game/common/objects.hpp"
#include "game/common/saved_prefs.hpp"
#include "game/loading/loading_routine.hpp"

namespace game {

namespace {

constexpr std::uint32_t bundle_version = 1;

struct AssetDownloaderStatics {
    engine::Handle<AssetDownloader> live;
};

void set_label(const engine::Handle<engine::text_label>& l, std::string text) {
    if (auto* t = l.get()) t->set_text(std::move(text));
}

}  // namespace

// Kept as a world service made on first use, so each world has its own live downloader.
engine::Handle<AssetDownloader>& AssetDownloader::assetDownloader(engine::World& w) {
    auto* s = w.service<AssetDownloaderStatics>();
    if (!s) s = &w.emplace_service<AssetDownloaderStatics>();
    return s->live;
}

// The first downloader claims the handle and survives scene loads. When a scene brings another
// one, the newcomer destroys its own object, so the claimed one keeps its bundle and state.
void AssetDownloader::awake() {
    engine::Handle<AssetDownloader>& live = assetDownloader(world());
    if (live && live.get() != this) {
        world().destroy(&game_object());
        return;
    }
    live = engine::Handle<AssetDownloader>(this);
    world().dont_destroy_on_load(&game_object());
}

// A new choice of level is a new download: a stop pressed earlier no longer holds it back.
void AssetDownloader::Load() {
    stop = false;
    start_routine(DownloadLevelBundle());
}

// The index does not choose the bundle, which comes from url2 whatever the level; it is only
// stored in the prefs under LoadGame.
void AssetDownloader::LoadLevel(int index) {
    stop = false;
    start_routine(DownloadLevelBundle());
    prefs(world()).set_int(keys::LoadGame, index);
    if (auto* s = ButtonClickSound.get()) s->play();
}

// Stopping is a flag, not a cancellation: the download loop passes it to follow_download on each
// pass, and when the server is reachable the routine returns before loading a scene.
void AssetDownloader::stopDonwloading() {
    stop = true;
    start_routine(DownloadLevelBundle());
}

void AssetDownloader::ResumeDownload() {
    stop = false;
    start_routine(DownloadLevelBundle());
}

// Unloads before letting go of the pointer; with no bundle held it does nothing, so it can be
// called repeatedly.
void AssetDownloader::restart() {
    if (assetBundle) assetBundle->unload();
    assetBundle.reset();
}

// Empties the download cache only; a bundle already opened stays in assetBundle until restart.
void AssetDownloader::clear() {
    if (auto* downloads = world().service<engine::DownloadManager>()) downloads->clear_cache();
}

void AssetDownloader::HomeButton() {
    world().service<engine::SceneManager>()->load("MainMenu", engine::LoadMode::single);
}

engine::Routine AssetDownloader::DownloadLevelBundle() {
    // Runs even when the routine was started by a stop, so stopping also unloads a bundle opened
    // earlier.
    restart();
    auto* downloads = world().service<engine::DownloadManager>();
    if (!downloads) co_return;
    while (!downloads->cache_ready()) co_await engine::next_frame();
    // The request stays in the coroutine's frame for its whole run, which keeps the plain pointer
    // taken from it valid across the waits.
    std::shared_ptr<engine::DownloadRequest> request = downloads->request(url2, bundle_version);
    // Waits capture the plain pointer: GCC 12 may destroy a temporary inside co_await twice, which
    // must not drop a reference count.
    engine::DownloadRequest* pending = request.get();
    set_label(txtDownloading, "DOWNLOADING");

    const DownloadPanel panel{LoadingProgressPanel, ErrorPanel, slider, DownloadPercent, DownloadSize};
    while (!request->done()) {
        const DownloadFrame f = follow_download(panel, *downloads, *request, assetBundle != nullptr, stop);
        if (f == DownloadFrame::stopped) break;
        co_await engine::next_frame();
        // Going offline leaves the loop one frame later than a stop does; reachability is then
        // asked afresh below, so a connection that came back takes the online path.
        if (f == DownloadFrame::offline) break;
    }

    if (downloads->reachable()) {
        if (stop) co_return;
        set_shown(loadingScreen, true);
        set_shown(DownloadPercent, false);
        set_shown(DownloadSize, false);
        set_label(txtDownloading, "LOADING");
        // Passes at once when the loop ran to completion, but still has to wait when the loop was
        // left early and the server is reachable again.
        co_await engine::wait_until([pending] { return pending->done(); });
        assetBundle = engine::load_bundle(world(), request->bundle());
        if (!assetBundle) {
            // The request failed (missing, refused or damaged bundle): say so instead of leaving
            // the loading screen up over nothing.
            level_failed(request->error());
            co_return;
        }
        if (!assetBundle->is_scene_bundle()) {
            level_failed("the bundle at " + url2 + " holds no scene");
            co_return;
        }
        // The bundle stays in the member, since the second routine reads its id and scene list
        // from there.
        start_routine(LoadlevelWithProgress(assetBundle->scene_name(0)));
    } else {
        // Offline, the bundle is tried before any wait; if nothing can be opened, the error panel
        // is shown and the routine ends.
        assetBundle = engine::load_bundle(world(), request->bundle());
        if (!assetBundle) {
            set_shown(ErrorPanel, true);
            co_return;
        }
        if (stop) co_return;
        co_await engine::wait_until([pending] { return pending->done(); });
        // Checked again because restart may have emptied the member during the wait.
        if (!assetBundle || !assetBundle->is_scene_bundle()) {
            level_failed("the bundle at " + url2 + " holds no scene");
            co_return;
        }
        // At once, without progress; the operation still tells whether the scene loaded.
        std::shared_ptr<engine::SceneLoad> op = world().service<engine::SceneManager>()->load_from_bundle(
            assetBundle->id(), assetBundle->scene_name(0), engine::LoadMode::single, true);
        if (!op) {
            level_failed("the bundle's scene cannot be loaded");
            co_return;
        }
        // op lives in the coroutine's frame until the end, so the plain pointer outlasts the wait.
        engine::SceneLoad* load = op.get();
        co_await engine::wait_until([load] { return load->is_done() || load->failed(); });
        if (load->failed())
            level_failed(load->error());
        else
            level_loaded();
    }
}

void AssetDownloader::level_loaded() {
    set_shown(ErrorPanel, false);
}

// The bundle cannot give a level: it goes, with its cache entry, so that a retry downloads it
// again, and the error panel replaces the loading screen.
void AssetDownloader::level_failed(const std::string& why) {
    world().log().warning("downloaded level not loaded: " + why);
    if (assetBundle) {
        if (auto* downloads = world().service<engine::DownloadManager>()) downloads->forget(url2);
        restart();
    }
    set_shown(loadingScreen, false);
    set_shown(ErrorPanel, true);
}

// The name is taken by value because a coroutine copies its parameters into its frame; a reference
// could dangle after the first suspension.
engine::Routine AssetDownloader::LoadlevelWithProgress(std::string levelindex) {
    LoadRequest r;
    r.scene_name = levelindex;
    // The downloaded bundle's own scene, even when the build has one of the same name.
    if (assetBundle)
        for (std::size_t i = 0; i < assetBundle->scene_paths().size(); ++i)
            if (assetBundle->scene_name(i) == levelindex) r.bundle = assetBundle->id();
    r.bar = slider;
    // Failures go through level_failed, so they hide the loading screen and show the error panel
    // just like a bad bundle.
    r.on_failed = [this](const std::string& why) { level_failed(why); };
    // Copied before the wait, so the screen hidden at the end is the one set when loading began,
    // even if the field changes meanwhile.
    engine::ObjectRef screen = loadingScreen;
    co_await load_with_progress(world(), r, &ao, [this, screen] {
        set_shown(screen, false);
        level_loaded();
    });
}

void register_AssetDownloader() {
    engine::register_component<AssetDownloader>("AssetDownloader")
        .HC_FIELD(url2)
        .HC_FIELD(loadingScreen)
        .HC_FIELD(LoadingProgressPanel)
        .HC_FIELD(DownloadSize)
        .HC_FIELD(DownloadPercent)
        .HC_FIELD(slider)
        .HC_FIELD(ErrorPanel)
        .HC_FIELD(txtDownloading)
        .HC_FIELD(stop)
        .HC_FIELD(ButtonClickSound)
        .HC_OP(Load)
        .HC_OP(LoadLevel)
        .HC_OP(stopDonwloading)
        .HC_OP(ResumeDownload)
        .HC_OP(restart)
        .HC_OP(clear)
        .HC_OP(HomeButton)
        .HC_OP(LoadlevelWithProgress);
}

}  // namespace game
