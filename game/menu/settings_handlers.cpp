/*
 * Carries out the settings actions on a Panel, a set of references into a component's fields. Each
 * handler updates the stored preference along with what the player sees, and where needed the
 * platform, so the three stay together. apply_stored() is the way back: it reads the stored
 * quality, render scale, frame rate and sound and applies them without a Panel, leaving the screen
 * effects' keys alone.
 */
#include "game/menu/settings_handlers.hpp"

#include <algorithm>

#include "engine/audio/audio.hpp"
#include "engine/core/world.hpp"
#include "engine/render/quality.hpp"
#include "game/common/objects.hpp"

namespace game::settings {

// The result refers to the fields and copies none of them, so it must not outlive the component.
// The initializers are positional and have to follow the member order of Panel.
Panel panel_of(Fields& s, const engine::ObjectRef* patato) {
    return Panel{{s.bloom, keys::Bloom, s.bloombutton},
                 {s.antialising, keys::AA, s.antialisingbutton},
                 {s.screenSpaceReflection, keys::SSR, s.screenSpaceReflectionbutton},
                 {s.AmbientOclusion, keys::AO, s.AmbientOclusionbutton},
                 {s.motionBlur, keys::MB, s.motionBlurbutton},
                 {s.vignette, keys::vignette, s.vignettebutton},
                 s.low,
                 s.medium,
                 s.high,
                 patato,
                 s.highFps,
                 s.LowFps,
                 s.SoundOnn,
                 s.SoundOfff};
}

// The stored value is the button code plus one: code 1 gives medium with quality level 1, stored
// 2, bloom and anti-aliasing on and vignette off. That leaves 0 free, which stored_quality_level()
// treats as no choice.
std::optional<Preset> preset_for(int code, const Panel& panel) {
    switch (code) {
        case 0:
            return Preset{Indicator::low, 0, 1, false, false, false};
        case 1:
            return Preset{Indicator::medium, 1, 2, true, true, false};
        case 2:
            return Preset{Indicator::high, 2, 3, true, true, true};
        // The potato preset uses the same engine quality level as high.
        case 3:
            if (panel.patato) return Preset{Indicator::patato, 2, 4, false, false, false};
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

void show_indicator(const Panel& panel, Indicator shown) {
    set_shown(panel.low, shown == Indicator::low);
    set_shown(panel.medium, shown == Indicator::medium);
    set_shown(panel.high, shown == Indicator::high);
    // The pointer is null where the component has no such indicator, so it is tested before it is
    // dereferenced.
    if (panel.patato) set_shown(*panel.patato, shown == Indicator::patato);
}

void apply_preset(engine::World& world, const Panel& panel, const Preset& preset) {
    show_indicator(panel, preset.indicator);
    world.platform().set_quality_level(preset.quality_level, true);
    prefs(world).set_int(keys::QualitySettings, preset.stored);
    set_effect(world, panel.bloom, preset.bloom);
    set_effect(world, panel.antialising, preset.antialising);
    set_effect(world, panel.vignette, preset.vignette);
}

void set_effect(engine::World& world, const Effect& effect, bool on) {
    // Assignment through a const Effect works because the member is a reference: it changes the
    // component's own flag.
    effect.on = on;
    prefs(world).set_int(effect.key, on ? 1 : 0);
    set_shown(effect.object, on);
}

void toggle_effect(engine::World& world, const Effect& effect) {
    // The old value is kept because the flag changes before the key and the object are worked out
    // from it.
    const bool was_on = effect.on;
    effect.on = !was_on;
    prefs(world).set_int(effect.key, was_on ? 0 : 1);
    set_shown(effect.object, !was_on);
}

// Pass 60 or 30. Any other value lights the low indicator and is stored and applied as given, but
// apply_stored() ignores it at the next start.
void set_frame_rate(engine::World& world, const Panel& panel, int fps) {
    const bool high = fps == 60;
    set_shown(high ? panel.highFps : panel.LowFps, true);
    set_shown(high ? panel.LowFps : panel.highFps, false);
    prefs(world).set_int(keys::FPS, fps);
    world.platform().set_target_frame_rate(fps);
}

void set_sound_off(engine::World& world, const Panel& panel, bool off) {
    prefs(world).set_int(keys::sound, off ? 1 : 0);
    set_shown(off ? panel.SoundOnn : panel.SoundOfff, false);
    set_shown(off ? panel.SoundOfff : panel.SoundOnn, true);
}

std::optional<int> stored_quality_level(int stored) {
    switch (stored) {
        case 1:
        case 4:
            return 0;
        case 2:
            return 1;
        case 3:
            return 2;
        default:
            return std::nullopt;
    }
}

void apply_stored(engine::World& world) {
    auto& p = prefs(world);
    if (auto level = stored_quality_level(p.get_int(keys::QualitySettings)))
        world.platform().set_quality_level(*level, true);
    // A scale of 0 or below counts as not stored and leaves the engine's own. A larger one is
    // clamped, so 1.7 becomes 1.
    if (const float scale = p.get_float(keys::RenderScale); scale > 0.0f)
        world.platform().set_render_scale(std::clamp(scale, engine::min_render_scale, 1.0f));
    const int fps = p.get_int(keys::FPS);
    if (fps == 60 || fps == 30) world.platform().set_target_frame_rate(fps);
    // Sets the pause both ways: any value other than 1 also releases a pause already in force.
    if (auto* audio = world.service<engine::AudioSystem>()) audio->set_paused(p.get_int(keys::sound) == 1);
}

}  // namespace game::settings
