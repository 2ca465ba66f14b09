// The in-level graphics, frame-rate and sound settings of the session controller. Every button
// but the preset indicators plays the click first; sound off pauses only the level's music.
#include "engine/core/registrar.hpp"
#include "game/menu/settings_handlers.hpp"
#include "game/session/gamecontroller.hpp"

namespace game {

void gamecontroller::SettingsButton(int button) {
    play(myAudioBack);
    const settings::Panel p = settings::panel_of(*this);
    if (auto preset = settings::preset_for(button, p)) settings::apply_preset(world(), p, *preset);
}

// The in-level low indicator also switches bloom off, leaving bloombutton as it is.
void gamecontroller::Low() {
    settings::show_indicator(settings::panel_of(*this), settings::Indicator::low);
    bloom = false;
    prefs(world()).set_int(keys::Bloom, 0);
}
void gamecontroller::Medium() {
    settings::show_indicator(settings::panel_of(*this), settings::Indicator::medium);
}
void gamecontroller::High() {
    settings::show_indicator(settings::panel_of(*this), settings::Indicator::high);
}

void gamecontroller::Bloom() {
    play(myAudioBack);
    settings::toggle_effect(world(), settings::panel_of(*this).bloom);
}
void gamecontroller::AA() {
    play(myAudioBack);
    settings::toggle_effect(world(), settings::panel_of(*this).antialising);
}
void gamecontroller::SSR() {
    play(myAudioBack);
    settings::toggle_effect(world(), settings::panel_of(*this).screenSpaceReflection);
}
void gamecontroller::AO() {
    play(myAudioBack);
    settings::toggle_effect(world(), settings::panel_of(*this).AmbientOclusion);
}
void gamecontroller::MotionBlur() {
    play(myAudioBack);
    settings::toggle_effect(world(), settings::panel_of(*this).motionBlur);
}
void gamecontroller::Vignette() {
    play(myAudioBack);
    settings::toggle_effect(world(), settings::panel_of(*this).vignette);
}

void gamecontroller::fpsHigh() {
    play(myAudioBack);
    settings::set_frame_rate(world(), settings::panel_of(*this), 60);
}
void gamecontroller::fpsLow() {
    play(myAudioBack);
    settings::set_frame_rate(world(), settings::panel_of(*this), 30);
}

void gamecontroller::SoundOff() {
    play(myAudioBack);
    settings::set_sound_off(world(), settings::panel_of(*this), true);
    if (auto* music = BGM.get()) music->pause();
}

void gamecontroller::SoundOn() {
    play(myAudioBack);
    settings::set_sound_off(world(), settings::panel_of(*this), false);
    if (auto* music = BGM.get()) music->resume();
}

void register_gamecontroller_settings(engine::Registrar<gamecontroller>& r) {
    r.field("bloom", &gamecontroller::bloom)
        .field("bloombutton", &gamecontroller::bloombutton)
        .field("antialising", &gamecontroller::antialising)
        .field("antialisingbutton", &gamecontroller::antialisingbutton)
        .field("screenSpaceReflection", &gamecontroller::screenSpaceReflection)
        .field("screenSpaceReflectionbutton", &gamecontroller::screenSpaceReflectionbutton)
        .field("AmbientOclusion", &gamecontroller::AmbientOclusion)
        .field("AmbientOclusionbutton", &gamecontroller::AmbientOclusionbutton)
        .field("motionBlur", &gamecontroller::motionBlur)
        .field("motionBlurbutton", &gamecontroller::motionBlurbutton)
        .field("vignette", &gamecontroller::vignette)
        .field("vignettebutton", &gamecontroller::vignettebutton)
        .field("low", &gamecontroller::low)
        .field("medium", &gamecontroller::medium)
        .field("high", &gamecontroller::high)
        .field("highFps", &gamecontroller::highFps)
        .field("LowFps", &gamecontroller::LowFps)
        .field("SoundOnn", &gamecontroller::SoundOnn)
        .field("SoundOfff", &gamecontroller::SoundOfff)
        .op("SettingsButton", &gamecontroller::SettingsButton)
        .op("Low", &gamecontroller::Low)
        .op("Medium", &gamecontroller::Medium)
        .op("High", &gamecontroller::High)
        .op("Bloom", &gamecontroller::Bloom)
        .op("AA", &gamecontroller::AA)
        .op("SSR", &gamecontroller::SSR)
        .op("AO", &gamecontroller::AO)
        .op("MotionBlur", &gamecontroller::MotionBlur)
        .op("Vignette", &gamecontroller::Vignette)
        .op("fpsHigh", &gamecontroller::fpsHigh)
        .op("fpsLow", &gamecontroller::fpsLow)
        .op("SoundOff", &gamecontroller::SoundOff)
        .op("SoundOn", &gamecontroller::SoundOn);
}

}  // namespace game
