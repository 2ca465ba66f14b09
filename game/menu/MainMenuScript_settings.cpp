// The main menu's graphics, frame-rate and sound settings, with its potato preset and the
// first-run choice of preset.
#include "engine/audio/audio.hpp"
#include "game/menu/MainMenuScript.hpp"
#include "game/menu/settings_handlers.hpp"
#include "game/menu/settings_registration.hpp"

namespace game {

namespace {
settings::Panel panel(MainMenuScript& m) {
    return settings::panel_of(m, &m.patato);
}

void set_global_audio_pause(engine::World& w, bool paused) {
    if (auto* audio = w.service<engine::AudioSystem>()) audio->set_paused(paused);
}
}  // namespace

void MainMenuScript::SettingsButton(int button) {
    const settings::Panel p = panel(*this);
    if (auto preset = settings::preset_for(button, p)) settings::apply_preset(world(), p, *preset);
}

void MainMenuScript::Low() {
    settings::show_indicator(panel(*this), settings::Indicator::low);
}
void MainMenuScript::Medium() {
    settings::show_indicator(panel(*this), settings::Indicator::medium);
}
void MainMenuScript::High() {
    settings::show_indicator(panel(*this), settings::Indicator::high);
}
void MainMenuScript::Patato() {
    settings::show_indicator(panel(*this), settings::Indicator::patato);
}

void MainMenuScript::Bloom() {
    settings::toggle_effect(world(), panel(*this).bloom);
}
void MainMenuScript::AA() {
    settings::toggle_effect(world(), panel(*this).antialising);
}
void MainMenuScript::SSR() {
    settings::toggle_effect(world(), panel(*this).screenSpaceReflection);
}
void MainMenuScript::AO() {
    settings::toggle_effect(world(), panel(*this).AmbientOclusion);
}
void MainMenuScript::MotionBlur() {
    settings::toggle_effect(world(), panel(*this).motionBlur);
}
void MainMenuScript::Vignette() {
    settings::toggle_effect(world(), panel(*this).vignette);
}

void MainMenuScript::fpsHigh() {
    settings::set_frame_rate(world(), panel(*this), 60);
}
void MainMenuScript::fpsLow() {
    settings::set_frame_rate(world(), panel(*this), 30);
}

// On the menu, sound off is the global audio pause: every source, clicks included, falls silent.
void MainMenuScript::SoundOff() {
    set_global_audio_pause(world(), true);
    settings::set_sound_off(world(), panel(*this), true);
}

void MainMenuScript::SoundOn() {
    set_global_audio_pause(world(), false);
    settings::set_sound_off(world(), panel(*this), false);
}

// The first-run choice pairs high with 30 frames per second and low and medium with 60. Its effect
// steps are toggles, so pressing medium or high twice in one visit switches them off again.
void MainMenuScript::FirstTimeQualityButtons(int button) {
    struct Choice {
        int code;
        int quality_level;
        int stored;
        bool high_fps;
        bool toggles;
        void (MainMenuScript::*indicator)();
    };
    static constexpr Choice choices[] = {
        {0, 0, 1, true, false, &MainMenuScript::Low},
        {1, 1, 2, true, true, &MainMenuScript::Medium},
        {2, 2, 3, false, true, &MainMenuScript::High},
        {4, 0, 4, false, false, &MainMenuScript::Patato},
    };
    for (const Choice& c : choices) {
        if (c.code != button) continue;
        world().platform().set_quality_level(c.quality_level, true);
        prefs(world()).set_int(keys::QualitySettings, c.stored);
        if (c.high_fps)
            fpsHigh();
        else
            fpsLow();
        if (c.toggles) {
            Bloom();
            AA();
            Vignette();
        }
        (this->*c.indicator)();
        return;
    }
}

void register_MainMenuScript_settings(engine::Registrar<MainMenuScript>& r) {
    settings::register_settings(r);
    r.HC_OP(FirstTimeQualityButtons);
}

}  // namespace game
