/*
 * Gives the game one way to reach the world's preference store and one spelling for each key it
 * saves under. A caller fetches the store with prefs() and passes it a constant from keys, or the
 * text level_key() makes from a level number. Nothing here reads or writes a value, so defaults
 * and value types are up to the callers.
 */
#pragma once
// The preference store as the game uses it, and the names of its keys.
#include <string>

#include "engine/core/world.hpp"
#include "engine/prefs/prefs.hpp"

namespace game {

// The world must already hold a PreferenceStore service: the pointer found is dereferenced at
// once, with no null check. The reference is to the world's own store, not a copy.
inline engine::PreferenceStore& prefs(engine::World& w) {
    return *w.service<engine::PreferenceStore>();
}

// A level number as a key: decimal, no leading zeros ("1", "12").
inline std::string level_key(int level) {
    // 7 gives "7" and 10 gives "10"; there is no range check, so 0 gives "0" and -1 gives "-1".
    return std::to_string(level);
}

namespace keys {
// The quoted text is what identifies a saved value, so changing it, even in case or spelling, cuts
// the game off from values saved under the old text. The constant's name can change freely.
inline constexpr const char* LevelsCleared = "LevelsCleared";
inline constexpr const char* LoadGame = "LoadGame";
inline constexpr const char* first = "first";
inline constexpr const char* isPlayed = "isPlayed";
inline constexpr const char* cash = "cash";
inline constexpr const char* gold = "gold";
inline constexpr const char* openMeleeWeapon = "openMeleeWeapon";
inline constexpr const char* NoAds = "NoAds";
inline constexpr const char* RPGbuy = "RPGbuy";
inline constexpr const char* infHealth = "infHealth";
inline constexpr const char* infBullets = "infBullets";
// A separate key from infBullets, as InfiniteHealth is from infHealth: a value stored under one is
// not seen under the other.
inline constexpr const char* InfiniteBullets = "InfiniteBullets";
inline constexpr const char* InfiniteHealth = "InfiniteHealth";
inline constexpr const char* Bulletfinished = "Bulletfinished";
inline constexpr const char* Healthfinished = "Healthfinished";
inline constexpr const char* adFailed = "adFailed";
inline constexpr const char* BulletAd = "BulletAd";
inline constexpr const char* HealthAd = "HealthAd";
inline constexpr const char* adss_gameover = "adss_gameover";
inline constexpr const char* adss_clear = "adss_clear";
inline constexpr const char* adss_pause = "adss_pause";
inline constexpr const char* adss_rewardVideo = "adss_rewardVideo";
inline constexpr const char* adss_HeyzapInter = "adss_HeyzapInter";
inline constexpr const char* adss_HeyzapVedio = "adss_HeyzapVedio";
inline constexpr const char* adss_AdColonyReward = "adss_AdColonyReward";
inline constexpr const char* Inter = "Inter";
inline constexpr const char* Banner = "Banner";
inline constexpr const char* QualitySettings = "QualitySettings";
inline constexpr const char* Bloom = "Bloom";
inline constexpr const char* AA = "AA";
inline constexpr const char* vignette = "vignette";
inline constexpr const char* AO = "AO";
inline constexpr const char* SSR = "SSR";
inline constexpr const char* MB = "MB";
inline constexpr const char* FPS = "FPS";
// The share of the window's size the 3D picture is drawn at (0.25..1); absent or 0: the quality
// level's own.
inline constexpr const char* RenderScale = "RenderScale";
inline constexpr const char* sound = "sound";
inline constexpr const char* firstTime = "firstTime";
inline constexpr const char* SliderValue = "SliderValue";
inline constexpr const char* isTrafficJam = "isTrafficJam";
inline constexpr const char* path = "path";
inline constexpr const char* isLoadingComplete = "isLoadingComplete";
}  // namespace keys

}  // namespace game
