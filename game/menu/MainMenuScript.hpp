#pragma once
// The main menu: start-up, the level and scene buttons with their loading routines, the store
// pages, quitting, the one-tap unlock buttons, and the menu's graphics, frame-rate and sound
// settings (MainMenuScript_settings.cpp).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/ui.hpp"
#include "game/menu/settings_fields.hpp"

namespace game {

class MainMenuScript : public engine::Component, public settings::Fields {
  public:
    std::vector<engine::ObjectRef> LevelLocks;
    engine::ObjectRef LoadingScreen;
    engine::Handle<engine::slider> ProgressBar;
    engine::ObjectRef NoAdsButtonToOff;
    engine::ObjectRef rpgbuyButtonToOff;
    engine::ObjectRef rpgbuyButtonToOff2;
    engine::ObjectRef infHealthButtonToOff;
    engine::ObjectRef infHealthButtonToOff2;
    engine::ObjectRef infBulletsButtonToOff;
    engine::ObjectRef infBulletsButtonToOff2;
    bool isDeleteAll = false;

    // Graphics, frame-rate and sound settings: the shared fields, and the potato preset's indicator.
    engine::ObjectRef patato;

    std::shared_ptr<engine::SceneLoad> ao;

    // The store pages: host, the maker's developer name and the app's package identifier.
    std::string storeHost = "store.herocity.example";
    std::string developerName = "Hero City Team";
    std::string packageId = "com.herocity.game";

    void start();

    void PlayButton();
    void LevelButton(int LevelNumber);
    void LevelButton(std::string LevelNumber);
    void LevelButton2(std::string LevelNumber);
    void Exit();
    void MoreGamesButton();
    void LikeButton();
    void facebookButton(std::string facebookLink);
    void updateLevels();
    void RpgBuyButton();
    void InfiniteHealth();
    void InfiniteBullets();
    void NoAds();
    engine::Routine LoadlevelWithProgress(int levelindex);
    engine::Routine LoadlevelWithProgress(std::string levelindex);

    void SettingsButton(int button);
    void Low();
    void Medium();
    void High();
    void Patato();
    void Bloom();
    void AA();
    void SSR();
    void AO();
    void MotionBlur();
    void Vignette();
    void fpsHigh();
    void fpsLow();
    void SoundOff();
    void SoundOn();
    void FirstTimeQualityButtons(int button);

  private:
    void show_loading_screen();
};

void register_MainMenuScript();

}  // namespace game
