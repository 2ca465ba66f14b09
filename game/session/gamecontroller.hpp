#pragma once
// The session controller of a level: its panels, pause, game over, level clear and pay-out, the
// loading routine, the level timer and the error line. The timed power-ups and the in-level
// settings handlers live on this component too (their own source files).
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/core/component.hpp"
#include "engine/render/reflection_probe.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/ui.hpp"
#include "game/loading/loading_routine.hpp"
#include "game/menu/settings_fields.hpp"

namespace game {

class gamecontroller : public engine::Component, public settings::Fields {
  public:
    std::vector<engine::ObjectRef> ObjectsToOff;
    engine::ObjectRef pauseMenuPanel;
    engine::ObjectRef SettingsPanel;
    engine::ObjectRef controllsPanel;
    std::vector<engine::ObjectRef> controllMenuButtonsOff;
    engine::ObjectRef gameoverPanel;
    engine::ObjectRef LevelClearPanel;
    engine::ObjectRef noAdsPanel;
    engine::ObjectRef LoadingScreen;
    engine::Handle<engine::slider> ProgressBar;
    std::shared_ptr<engine::SceneLoad> ao;
    engine::Handle<engine::text_label> text;
    engine::Handle<engine::text_label> errorLine;
    engine::Handle<engine::audio_source> myAudioBack;
    engine::Handle<engine::audio_source> BGM;
    int coins = 0;
    int cash = 0;
    int gold = 0;
    std::vector<engine::Handle<engine::text_label>> txtCash;
    std::vector<engine::Handle<engine::reflection_probe>> reflectionProbe;
    engine::Handle<engine::slider> slider;

    // Timed power-ups (gamecontroller_powerups.cpp).
    float CheatTime = 60;
    float HealthCheatTime = 60;
    bool BulletCheatOnce = false;
    bool HealthCheatOnce = false;
    int BulletCheatCounter = 0;
    int HealthCheatCounter = 0;
    bool CanUseBulletCheat = false;
    bool CanUseHealthCheat = false;
    engine::Handle<engine::text_label> BulletCheatCounterText;
    engine::Handle<engine::text_label> HealthCheatCounterText;
    engine::Handle<engine::text_label> Cheattext;
    engine::Handle<engine::text_label> HealthCheattext;
    engine::ObjectRef IconCheatBullet;
    engine::ObjectRef IconCheatHealth;
    engine::ObjectRef BulletCheatActvated;
    engine::ObjectRef HealthCheatActvated;
    engine::ObjectRef AdPanel;
    engine::ObjectRef AdPanelhealth;
    engine::ObjectRef bulletAdsPanel;
    engine::ObjectRef healthAdsPanel;
    engine::ObjectRef errorLinee;

    // Graphics, frame-rate and sound settings, on the shared fields (gamecontroller_settings.cpp).
    void SettingsButton(int button);
    void Low();
    void Medium();
    void High();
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

    void start();
    void update();

    void InitializeGame();
    void setCashText();
    void pause();
    void PauseMenuButton(int button);
    void ControllsButton(int button);
    void GameOver();
    engine::Routine GAMEOVERCALL();
    void GameOverbutton(int button);
    void LevelClear();
    engine::Routine LevelThree();
    void LevelClearButton(int button);
    void MissionComplete();
    void time();
    void SliderButton();
    void UpdateLevelTimer(float totalSeconds);
    void UpdateRefelectionProbe();
    engine::Routine ErrorText(std::string error);
    engine::Routine LoadlevelWithProgress(int levelIndex);

    void BulletCheat();
    void HealthCheat();
    void cheattime();
    void healthcheattime();
    void CheatTimeUpdate(float CheatSec);
    void HealthCheatTimeUpdate(float CheatSec);
    void BulletCountPlus();
    void HealthCountPlus();
    void BulletCountRewardAd();
    void healthCountRewardAd();

  private:
    // Timed power-ups: the stock load at start, the grant checks and the availability refresh of
    // each frame, at the places the session's order fixes (filled in by the power-up code).
    void powerup_stock_load();
    void powerup_grant_checks();
    void powerup_availability_refresh();

    // The current level's build index (see game/loading/current_level.hpp).
    int current_level() const;
    void start_level_load(int build_index);
    void start_level_load(LoadRequest request);
    // Replay or next level: through the environment when the level was added to one.
    void play_level(int build_index);
    // Set once a scene change has been asked for: a pending game over or level clear then does
    // nothing, so it cannot freeze the game under the loading screen.
    bool leaving_ = false;
    // Counts error-line messages: a message fades only if no newer one came meanwhile.
    unsigned error_messages_ = 0;
    void play(const engine::Handle<engine::audio_source>& s) const;
};

void register_gamecontroller();

}  // namespace game
