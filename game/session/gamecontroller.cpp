/*
 * Runs a level's session: it opens and closes panels, stops and restarts the clock and music with
 * them, and starts scene loads. The button handlers take a number that picks the action, and their
 * replay, next and menu choices go through start_level_load, which shows the loading screen and
 * starts a routine. Delayed endings wait three seconds and then check leaving_, which the
 * scene-changing methods set. Balances and cleared levels are kept in the saved preferences rather
 * than in the component.
 */
#include "game/session/gamecontroller.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/core/registrar.hpp"
#include "game/common/objects.hpp"
#include "game/common/saturating.hpp"
#include "game/common/saved_prefs.hpp"
#include "game/loading/current_level.hpp"
#include "game/loading/loading_routine.hpp"
#include "game/session/clock_text.hpp"

namespace game {

namespace {
void pause_source(const engine::Handle<engine::audio_source>& s) {
    if (auto* a = s.get()) a->pause();
}
void resume_source(const engine::Handle<engine::audio_source>& s) {
    if (auto* a = s.get()) a->resume();
}
}  // namespace

int gamecontroller::current_level() const {
    return level_in_play(world()).build_index;
}

void gamecontroller::play(const engine::Handle<engine::audio_source>& s) const {
    if (auto* a = s.get()) a->play();
}

void gamecontroller::start() {
    powerup_stock_load();
    auto& p = prefs(world());
    // Only the first run writes the slider default of 0.05; afterwards the key exists and the
    // stored value is left alone.
    if (!p.has_key(keys::firstTime)) {
        p.set_int(keys::firstTime, 1);
        p.set_float(keys::SliderValue, 0.05f);
    }
    world().time().set_time_scale(1);
}

void gamecontroller::update() {
    powerup_grant_checks();
    auto& p = prefs(world());
    // The flag is a one-shot message: it is cleared as the panel opens, so a panel the player
    // closes is not reopened on the next frame.
    if (p.get_int(keys::adFailed) == 1) {
        set_shown(noAdsPanel, true);
        p.set_int(keys::adFailed, 0);
    }
    powerup_availability_refresh();
}

void gamecontroller::InitializeGame() {
    auto& p = prefs(world());
    // The cash and gold fields only seed missing keys; an existing balance wins, and the cash
    // labels then show what is stored.
    if (!p.has_key(keys::cash)) p.set_int(keys::cash, cash);
    if (!p.has_key(keys::gold)) p.set_int(keys::gold, gold);
    setCashText();
}

void gamecontroller::setCashText() {
    const std::string balance = std::to_string(prefs(world()).get_int(keys::cash));
    for (const auto& label : txtCash)
        if (auto* l = label.get()) l->set_text(balance);
}

void gamecontroller::pause() {
    set_all_shown(ObjectsToOff, false);
    pause_source(BGM);
    set_shown(pauseMenuPanel, true);
    world().time().set_time_scale(0);
}

void gamecontroller::start_level_load(int build_index) {
    leaving_ = true;
    set_shown(LoadingScreen, true);
    set_shown(ProgressBar, true);
    start_routine(LoadlevelWithProgress(build_index));
}

void gamecontroller::start_level_load(LoadRequest request) {
    // A request without a scene name goes by build index; that overload does its own set-up, so
    // the steps below are skipped.
    if (request.scene_name.empty()) {
        start_level_load(request.build_index);
        return;
    }
    leaving_ = true;
    set_shown(LoadingScreen, true);
    set_shown(ProgressBar, true);
    // Must be set before the request is moved into the routine on the next line.
    request.bar = ProgressBar;
    start_routine(load_with_progress(world(), std::move(request), &ao));
}

void gamecontroller::play_level(int build_index) {
    start_level_load(play_level_request(world(), build_index));
}

void gamecontroller::PauseMenuButton(int button) {
    switch (button) {
        case 0:
            world().time().set_time_scale(1);
            set_shown(pauseMenuPanel, false);
            // Music stays paused while the stored sound value is 1, even though play goes on.
            if (prefs(world()).get_int(keys::sound) != 1) resume_source(BGM);
            set_all_shown(ObjectsToOff, true);
            break;
        case 1:
            world().time().set_time_scale(1);
            play_level(current_level());
            break;
        case 2:
            world().time().set_time_scale(1);
            leaving_ = true;
            // The immediate load replaces the level at the end of the frame and ends the routine.
            world().service<engine::SceneManager>()->load("MainMenu");
            start_level_load(0);
            resume_source(BGM);
            break;
        case 3:
            set_shown(SettingsPanel, true);
            set_shown(pauseMenuPanel, false);
            break;
        case 4:
            // The play objects come back while the controls panel is open, but the clock is not
            // restarted; ControllsButton(1) undoes these four switches.
            set_shown(pauseMenuPanel, false);
            set_shown(controllsPanel, true);
            set_all_shown(controllMenuButtonsOff, false);
            set_all_shown(ObjectsToOff, true);
            break;
        default:
            break;
    }
}

void gamecontroller::ControllsButton(int button) {
    play(myAudioBack);
    if (button != 1) return;
    set_shown(pauseMenuPanel, true);
    set_shown(controllsPanel, false);
    set_all_shown(controllMenuButtonsOff, true);
    set_all_shown(ObjectsToOff, false);
}

void gamecontroller::GameOver() {
    start_routine(GAMEOVERCALL());
}

engine::Routine gamecontroller::GAMEOVERCALL() {
    co_await engine::wait_seconds(3.0);
    // Tested after the wait, because a scene change may be asked for during those three seconds.
    if (leaving_) co_return;
    set_all_shown(ObjectsToOff, false);
    set_shown(gameoverPanel, true);
    world().time().set_time_scale(0);
    pause_source(BGM);
    world().log().info("level " + std::to_string(current_level()) + ": game over");
}

// Button 1 replays the level and 2 loads build index 0; other values just play the sound. The
// clock was stopped with the game-over panel, so it is set running before the load starts.
void gamecontroller::GameOverbutton(int button) {
    play(myAudioBack);
    if (button != 1 && button != 2) return;
    world().time().set_time_scale(1);
    if (button == 1)
        play_level(current_level());
    else
        start_level_load(0);
    resume_source(BGM);
}

void gamecontroller::LevelClear() {
    auto& p = prefs(world());
    const int n = current_level() + 1;
    const int cleared = p.get_int(keys::LevelsCleared);
    // The count rises by one at most, and not for a level already counted: at build index 2, n is
    // 3, so 2 becomes 3 and 3 stays. The limit on n keeps this step from passing 6.
    if (cleared < n && n <= 6) p.set_int(keys::LevelsCleared, cleared + 1);
    set_all_shown(ObjectsToOff, false);
    set_shown(LevelClearPanel, true);
    // Paid on each call, replays of a cleared level included.
    p.set_int(keys::cash, saturating_add(p.get_int(keys::cash), coins));
    world().time().set_time_scale(0);
    pause_source(BGM);
    // The mission's result in the log: what a replay's check and a reader of the log look for.
    world().log().info("level " + std::to_string(n - 1) + ": mission complete");
}

engine::Routine gamecontroller::LevelThree() {
    co_await engine::wait_seconds(3.0);
    if (!leaving_) LevelClear();
}

// LevelClear left the clock at 0, so each handled button sets it back to 1. Button 0 goes to the
// next build index, 1 replays the level and 2 loads index 0.
void gamecontroller::LevelClearButton(int button) {
    switch (button) {
        case 0:
            set_shown(LevelClearPanel, false);
            if (prefs(world()).get_int(keys::sound) != 1) resume_source(BGM);
            world().time().set_time_scale(1);
            play_level(current_level() + 1);
            break;
        case 1:
            world().time().set_time_scale(1);
            play_level(current_level());
            break;
        case 2:
            world().time().set_time_scale(1);
            start_level_load(0);
            resume_source(BGM);
            break;
        default:
            break;
    }
}

// Loads the menu directly, without the loading screen; leaving_ keeps a pending game over or level
// clear from acting before the switch.
void gamecontroller::MissionComplete() {
    play(myAudioBack);
    world().time().set_time_scale(1);
    leaving_ = true;
    world().service<engine::SceneManager>()->load("MainMenu");
}

void gamecontroller::time() {
    world().time().set_time_scale(0);
}

void gamecontroller::UpdateRefelectionProbe() {
    for (const auto& probe : reflectionProbe) {
        if (!probe) break;  // a missing probe ends the request there, as an unset list entry would
        probe->render_probe();
    }
}

void gamecontroller::SliderButton() {
    if (auto* s = slider.get()) prefs(world()).set_float(keys::SliderValue, s->value);
}

// The seconds are rounded for display: 125.4 shows as time 02:05, and 119.7 rounds to 60 seconds,
// which carries over to time 02:00.
void gamecontroller::UpdateLevelTimer(float totalSeconds) {
    if (auto* t = text.get()) t->set_text(clock_text(totalSeconds));
}

engine::Routine gamecontroller::ErrorText(std::string error) {
    // Looked up afresh at each use, since the label or its group may be gone after the wait.
    auto group = [this]() -> engine::opacity_group* {
        auto* label = errorLine.get();
        return label ? label->game_object().get_component<engine::opacity_group>() : nullptr;
    };
    if (auto* label = errorLine.get()) label->set_text(error);
    if (auto* g = group()) g->set_alpha(1);
    // Each message takes its own number. If the first starts at 0 s and a second at 1 s, the first
    // wakes at 2 s, sees 2 instead of its 1 and leaves; the second hides the line at 3 s.
    const unsigned mine = ++error_messages_;
    co_await engine::wait_seconds(2.0);
    // A newer message restarted the two seconds; it fades itself.
    if (mine != error_messages_) co_return;
    if (auto* g = group()) g->set_alpha(0);
}

engine::Routine gamecontroller::LoadlevelWithProgress(int levelIndex) {
    LoadRequest r;
    r.build_index = levelIndex;
    r.bar = ProgressBar;
    co_await load_with_progress(world(), r, &ao);
}

void register_gamecontroller_powerups(engine::Registrar<gamecontroller>& r);
void register_gamecontroller_settings(engine::Registrar<gamecontroller>& r);

void register_gamecontroller() {
    // Kept in a variable so that the power-up and settings functions at the end can add their
    // entries to the same registration.
    auto r = engine::register_component<gamecontroller>("gamecontroller");
    r.HC_FIELD(ObjectsToOff)
        .HC_FIELD(pauseMenuPanel)
        .HC_FIELD(SettingsPanel)
        .HC_FIELD(controllsPanel)
        .HC_FIELD(controllMenuButtonsOff)
        .HC_FIELD(gameoverPanel)
        .HC_FIELD(LevelClearPanel)
        .HC_FIELD(noAdsPanel)
        .HC_FIELD(LoadingScreen)
        .HC_FIELD(ProgressBar)
        .HC_FIELD(text)
        .HC_FIELD(errorLine)
        .HC_FIELD(myAudioBack)
        .HC_FIELD(BGM)
        .HC_FIELD(coins)
        .HC_FIELD(cash)
        .HC_FIELD(gold)
        .HC_FIELD(txtCash)
        .HC_FIELD(reflectionProbe)
        .HC_FIELD(slider)
        .HC_OP(InitializeGame)
        .HC_OP(setCashText)
        .HC_OP(pause)
        .HC_OP(PauseMenuButton)
        .HC_OP(ControllsButton)
        .HC_OP(GameOver)
        .HC_OP(GameOverbutton)
        .HC_OP(LevelClear)
        .HC_OP(LevelThree)
        .HC_OP(LevelClearButton)
        .HC_OP(MissionComplete)
        .HC_OP(time)
        .HC_OP(UpdateRefelectionProbe)
        .HC_OP(SliderButton)
        .HC_OP(UpdateLevelTimer)
        .HC_OP(ErrorText)
        .HC_OP(LoadlevelWithProgress);
    register_gamecontroller_powerups(r);
    register_gamecontroller_settings(r);
}

}  // namespace game
