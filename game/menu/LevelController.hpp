#pragma once
// The level selection: seeds the level keys and shows each level's lock when it is created,
// chooses a level for the environment scene, and loads scenes by name. Its level download
// (Load(), unlaodAsset() and their fields) lives in LevelController_download.cpp.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/core/component.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/bundle_content.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/ui.hpp"

namespace game {

class MainMenuScript;

// One level button: its level key in the preference store and the lock image over it.
struct LevelDetail {
    std::string levelIndex;
    engine::ObjectRef imgLock;

    // Stores an absent key as 0; a key above 0 hides the lock, otherwise the lock stays as it is.
    void setLevel(engine::PreferenceStore& prefs) const;
};

class LevelController : public engine::Component {
  public:
    std::vector<LevelDetail> levelDetail;
    engine::Handle<MainMenuScript> mainMenuScript;
    bool isDeleteAll = false;
    engine::Handle<engine::audio_source> ButtonClickSound;

    // Level download and the pending scene load.
    engine::Handle<engine::slider> slider;
    std::shared_ptr<engine::SceneLoad> ao;

    // Level download (LevelController_download.cpp).
    std::string url2;
    engine::ObjectRef LoadingProgressPanel;
    engine::Handle<engine::text_label> DownloadSize;
    engine::Handle<engine::text_label> DownloadPercent;
    engine::ObjectRef ErrorPanel;
    std::shared_ptr<engine::LoadedBundle> assetBundle;
    bool stop = false;
    void Load();
    void unlaodAsset();
    engine::Routine DownloadLevelBundle();
    // End of the level download block.

    void awake();

    void LoadLevel(int index);
    void LevelButton2(std::string LevelNumber);
    engine::Routine LoadlevelWithProgress(std::string levelindex);
};

void register_LevelController();
// Adds the download fields and operations to the registered type (called by register_LevelController).
void register_LevelController_download();

}  // namespace game
