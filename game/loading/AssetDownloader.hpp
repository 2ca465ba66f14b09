#pragma once
// The level downloader: fetches the one level bundle at url2 through the versioned download cache
// (version 1), shows its progress, and loads the bundle's first scene. One instance lives for the
// whole game; copies in later scenes remove themselves. Stop, resume, unloading, cache clearing
// and a way home are its buttons.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio.hpp"
#include "engine/core/component.hpp"
#include "engine/scene/bundle_content.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/ui.hpp"

namespace engine {
class DownloadRequest;
}

namespace game {

class AssetDownloader : public engine::Component {
  public:
    std::string url2;
    engine::ObjectRef loadingScreen;
    engine::ObjectRef LoadingProgressPanel;
    engine::Handle<engine::text_label> DownloadSize;
    engine::Handle<engine::text_label> DownloadPercent;
    engine::Handle<engine::slider> slider;
    engine::ObjectRef ErrorPanel;
    engine::Handle<engine::text_label> txtDownloading;
    bool stop = false;
    engine::Handle<engine::audio_source> ButtonClickSound;
    std::shared_ptr<engine::LoadedBundle> assetBundle;
    std::shared_ptr<engine::SceneLoad> ao;
    // The one live instance, kept per world.
    static engine::Handle<AssetDownloader>& assetDownloader(engine::World& w);

    void awake();

    void Load();
    void LoadLevel(int index);
    void stopDonwloading();
    void ResumeDownload();
    void restart();
    void clear();
    void HomeButton();

    engine::Routine DownloadLevelBundle();
    engine::Routine LoadlevelWithProgress(std::string levelindex);

  private:
    void level_loaded();
    void level_failed(const std::string& why);
};

// The download panel's texts: the percentage with two decimals ("45.50%"; a progress above 0.88
// shows as "100.00%") and the size in whole megabytes out of a fixed 35 ("12/35 MB").
float download_percent(float progress);
std::string download_percent_text(float percent);
std::string download_size_text(std::uint64_t bytes_received);

// One progress step of a download panel: the slider, the percentage and the size.
void show_download_progress(const engine::DownloadRequest& request,
                            const engine::Handle<engine::slider>& slider,
                            const engine::Handle<engine::text_label>& percent,
                            const engine::Handle<engine::text_label>& size);

void register_AssetDownloader();

}  // namespace game
