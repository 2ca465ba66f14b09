#pragma once
// Registers the shared settings fields and the settings handlers on the component that carries
// them (the main menu or a level's session controller), in the one order their descriptions list.
#include <concepts>
#include <type_traits>

#include "engine/core/registrar.hpp"
#include "game/menu/settings_fields.hpp"

namespace game::settings {

// The main menu's potato preset: an indicator `patato` and its handler `Patato()`.
template <class T>
concept has_potato_preset = requires(T& t) {
    { t.patato } -> std::same_as<engine::ObjectRef&>;
    t.Patato();
};

// Registers the record's fields and the settings handlers on T, a component deriving from Fields.
// A potato preset's indicator and handler are listed after the high ones.
template <class T>
void register_settings(engine::Registrar<T>& r) {
    static_assert(std::is_base_of_v<Fields, T>);
    r.HC_FIELD(bloom)
        .HC_FIELD(bloombutton)
        .HC_FIELD(antialising)
        .HC_FIELD(antialisingbutton)
        .HC_FIELD(screenSpaceReflection)
        .HC_FIELD(screenSpaceReflectionbutton)
        .HC_FIELD(AmbientOclusion)
        .HC_FIELD(AmbientOclusionbutton)
        .HC_FIELD(motionBlur)
        .HC_FIELD(motionBlurbutton)
        .HC_FIELD(vignette)
        .HC_FIELD(vignettebutton)
        .HC_FIELD(low)
        .HC_FIELD(medium)
        .HC_FIELD(high);
    if constexpr (has_potato_preset<T>) r.HC_FIELD(patato);
    r.HC_FIELD(highFps).HC_FIELD(LowFps).HC_FIELD(SoundOnn).HC_FIELD(SoundOfff);

    r.HC_OP(SettingsButton).HC_OP(Low).HC_OP(Medium).HC_OP(High);
    if constexpr (has_potato_preset<T>) r.HC_OP(Patato);
    r.HC_OP(Bloom)
        .HC_OP(AA)
        .HC_OP(SSR)
        .HC_OP(AO)
        .HC_OP(MotionBlur)
        .HC_OP(Vignette)
        .HC_OP(fpsHigh)
        .HC_OP(fpsLow)
        .HC_OP(SoundOff)
        .HC_OP(SoundOn);
}

}  // namespace game::settings
