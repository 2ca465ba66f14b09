/*
 * Turns menu button presses into preference writes, platform calls and scene loads. A level button
 * shows the loading screen first, then starts a routine that fills a LoadRequest and hands it to
 * load_with_progress() with ProgressBar and the shared ao pointer. start() brings the menu in line
 * with the stored preferences, and an unlock button stores its key before it hides its own
 * controls.
 */
#include "game/menu/MainMenuScript.hpp"

#include "engine/audio/audio.hpp"
#include "engine/core/registrar.hpp"
#include "game/common/objects.hpp"
#include "game/common/saved_prefs.hpp"
#include "game/loading/loading_routine.hpp"
#include "game/menu/store_links.hpp"

namespace game {

void MainMenuScript::start() {
    auto& p = prefs(world());
    // The menu starts with the stored sound choice: silent only when "sound" is 1.
    if (auto* audio = world().service<engine::AudioSystem>()) audio->set_paused(p.get_int(keys::sound) == 1);
    // The wipe comes before the two checks below, so they see an emptied store: the no-ads button
    // is left as it is, and "first" is written again at once. With the flag set this happens at
    // each start of the menu.
    if (isDeleteAll) p.delete_all();
    if (p.get_int(keys::NoAds) == 1) set_shown(NoAdsButtonToOff, false);
    // Written only when absent. first_run_panel tests for this key in its awake(), so the key
    // marks that the menu has started once.
    if (!p.has_key(keys::first)) p.set_int(keys::first, 1);
}

void MainMenuScript::show_loading_screen() {
    set_shown(LoadingScreen, true);
    set_shown(ProgressBar, true);
}

// Only shows the loading screen; no routine is started here, so ao stays untouched.
void MainMenuScript::PlayButton() {
    show_loading_screen();
}

// The level number is not used: the level to play is the one the caller stored in "LoadGame".
void MainMenuScript::LevelButton(int LevelNumber) {
    show_loading_screen();
    start_routine(LoadlevelWithProgress(LevelNumber));
}

void MainMenuScript::LevelButton(std::string LevelNumber) {
    show_loading_screen();
    // The string is moved into the routine's by-value parameter, which lives in the coroutine
    // frame, so it stays valid after this handler has returned.
    start_routine(LoadlevelWithProgress(std::move(LevelNumber)));
}

void MainMenuScript::LevelButton2(std::string LevelNumber) {
    LevelButton(std::move(LevelNumber));
}

void MainMenuScript::Exit() {
    world().platform().quit();
}

void MainMenuScript::MoreGamesButton() {
    world().platform().open_url(developer_page_url(storeHost, developerName));
}

void MainMenuScript::LikeButton() {
    world().platform().open_url(app_page_url(storeHost, packageId));
}

void MainMenuScript::facebookButton(std::string facebookLink) {
    world().platform().open_url(facebookLink);
}

// Hides the first locks, one for each cleared level, and stops at the end of the list. With 5
// locks, a stored 3 hides indices 0 to 2 and a stored 9 hides all five. Locks are never shown
// again here, so a lower count later does not bring one back.
void MainMenuScript::updateLevels() {
    const int cleared = prefs(world()).get_int(keys::LevelsCleared);
    for (int i = 0; i < cleared && i < static_cast<int>(LevelLocks.size()); ++i)
        set_shown(LevelLocks[i], false);
}

void MainMenuScript::RpgBuyButton() {
    prefs(world()).set_int(keys::RPGbuy, 1);
    set_shown(rpgbuyButtonToOff, false);
    set_shown(rpgbuyButtonToOff2, false);
}

void MainMenuScript::InfiniteHealth() {
    prefs(world()).set_int(keys::infHealth, 1);
    set_shown(infHealthButtonToOff, false);
    set_shown(infHealthButtonToOff2, false);
}

void MainMenuScript::InfiniteBullets() {
    prefs(world()).set_int(keys::infBullets, 1);
    set_shown(infBulletsButtonToOff, false);
    set_shown(infBulletsButtonToOff2, false);
}

void MainMenuScript::NoAds() {
    // start() reads this key, so the button is hidden again on later visits.
    prefs(world()).set_int(keys::NoAds, 1);
    set_shown(NoAdsButtonToOff, false);
}

// Loads the fixed scene "Envi" whatever number is passed. The request is a local of the coroutine,
// so it lives until the awaited load returns.
engine::Routine MainMenuScript::LoadlevelWithProgress(int) {
    LoadRequest r;
    r.scene_name = "Envi";
    r.bar = ProgressBar;
    co_await load_with_progress(world(), r, &ao);
}

// Here the argument is the scene name itself, unlike the int overload.
engine::Routine MainMenuScript::LoadlevelWithProgress(std::string levelindex) {
    LoadRequest r;
    r.scene_name = std::move(levelindex);
    r.bar = ProgressBar;
    co_await load_with_progress(world(), r, &ao);
}

// Defined with the settings handlers and declared here because the class header leaves it out; the
// signatures must match or linking fails.
void register_MainMenuScript_settings(engine::Registrar<MainMenuScript>& r);

void register_MainMenuScript() {
    using engine::overload;
    // Both LevelButton and LoadlevelWithProgress are registered twice under one name, and
    // overload<> picks the int or the string version by parameter type.
    auto r = engine::register_component<MainMenuScript>("MainMenuScript");
    r.HC_FIELD(LevelLocks)
        .HC_FIELD(LoadingScreen)
        .HC_FIELD(ProgressBar)
        .HC_FIELD(NoAdsButtonToOff)
        .HC_FIELD(rpgbuyButtonToOff)
        .HC_FIELD(rpgbuyButtonToOff2)
        .HC_FIELD(infHealthButtonToOff)
        .HC_FIELD(infHealthButtonToOff2)
        .HC_FIELD(infBulletsButtonToOff)
        .HC_FIELD(infBulletsButtonToOff2)
        .HC_FIELD(isDeleteAll);
    register_MainMenuScript_settings(r);
    r.HC_FIELD(storeHost)
        .HC_FIELD(developerName)
        .HC_FIELD(packageId)
        .HC_OP(PlayButton)
        .op("LevelButton", overload<int>(&MainMenuScript::LevelButton))
        .op("LevelButton", overload<std::string>(&MainMenuScript::LevelButton))
        .HC_OP(LevelButton2)
        .HC_OP(Exit)
        .HC_OP(MoreGamesButton)
        .HC_OP(LikeButton)
        .HC_OP(facebookButton)
        .HC_OP(updateLevels)
        .HC_OP(RpgBuyButton)
        .HC_OP(InfiniteHealth)
        .HC_OP(InfiniteBullets)
        .HC_OP(NoAds)
        .op("LoadlevelWithProgress", overload<int>(&MainMenuScript::LoadlevelWithProgress))
        .op("LoadlevelWithProgress", overload<std::string>(&MainMenuScript::LoadlevelWithProgress));
}

}  // namespace game
