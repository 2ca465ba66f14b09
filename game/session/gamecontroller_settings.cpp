// The in-level graphics, frame-rate and sound settings of the session controller. Every button
// but the preset indicators plays the click first; sound off pauses only the level's music.
#include "game/menu/settings_handlers.hpp"
#include "game/menu/settings_registration.hpp"
#include "game/session/gamecontroller.hpp"

namespace game {

// The click plays for every number, but a button that preset_for does not map to a preset changes
// no setting.
void gamecontroller::SettingsButton(int button) {
    play(myAudioBack);
    // One panel serves both calls, so the preset is chosen and applied against the same set of
    // controls.
    const settings::Panel p = settings::panel_of(*this);
    if (auto preset = settings::preset_for(button, p)) settings::apply_preset(world(), p, *preset);
}

// The in-level low indicator also switches bloom off, leaving bloombutton as it is.
void gamecontroller::Low() {
    settings::show_indicator(settings::panel_of(*this), settings::Indicator::low);
    // The field and the stored preference change together so that they agree on bloom being off.
    bloom = false;
    prefs(world()).set_int(keys::Bloom, 0);
}
// Medium and High only move the indicator; the extra bloom step belongs to Low.
void gamecontroller::Medium() {
    settings::show_indicator(settings::panel_of(*this), settings::Indicator::medium);
}
void gamecontroller::High() {
    settings::show_indicator(settings::panel_of(*this), settings::Indicator::high);
}

// The six effect buttons share this shape: the click, then toggle_effect on one member of the
// panel. Another effect needs its own panel member and a method like this.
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

// At 60 frames a second a frame has about 16.7 ms; fpsLow's 30 doubles that to about 33.3 ms.
void gamecontroller::fpsHigh() {
    play(myAudioBack);
    settings::set_frame_rate(world(), settings::panel_of(*this), 60);
}
void gamecontroller::fpsLow() {
    play(myAudioBack);
    settings::set_frame_rate(world(), settings::panel_of(*this), 30);
}

// The flag names the silent state: true means off, so SoundOn passes false.
void gamecontroller::SoundOff() {
    play(myAudioBack);
    settings::set_sound_off(world(), settings::panel_of(*this), true);
    // Paused and not stopped, so SoundOn can pick the track up where it was. With no BGM only the
    // setting changes.
    if (auto* music = BGM.get()) music->pause();
}

void gamecontroller::SoundOn() {
    play(myAudioBack);
    settings::set_sound_off(world(), settings::panel_of(*this), false);
    if (auto* music = BGM.get()) music->resume();
}

void register_gamecontroller_settings(engine::Registrar<gamecontroller>& r) {
    settings::register_settings(r);
}

}  // namespace game
