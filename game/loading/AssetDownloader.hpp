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
#include "game/loading/download_panel.hpp"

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

void register_AssetDownloader();

}  // namespace game
