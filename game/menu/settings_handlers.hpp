#pragma once
// The graphics, frame-rate and sound settings that the main menu and the in-level settings panel
// share. Both components derive from the same record of fields (settings_fields.hpp); panel_of()
// gathers them so the handlers below are written once.
#include <optional>

#include "engine/core/handle.hpp"
#include "game/common/saved_prefs.hpp"
#include "game/menu/settings_fields.hpp"

namespace engine {
class World;
}

namespace game::settings {

// One screen effect: the component's flag, its preference key and the object shown while it is on.
struct Effect {
    bool& on;
    const char* key;
    const engine::ObjectRef& object;
};

struct Panel {
    Effect bloom;
    Effect antialising;
    Effect screenSpaceReflection;
    Effect AmbientOclusion;
    Effect motionBlur;
    Effect vignette;
    const engine::ObjectRef& low;
    const engine::ObjectRef& medium;
    const engine::ObjectRef& high;
    const engine::ObjectRef* patato;  // the main menu's potato indicator; null in a level
    const engine::ObjectRef& highFps;
    const engine::ObjectRef& LowFps;
    const engine::ObjectRef& SoundOnn;
    const engine::ObjectRef& SoundOfff;
};

// The panel over a component's settings fields; `patato` is the main menu's potato indicator.
Panel panel_of(Fields& fields, const engine::ObjectRef* patato = nullptr);

enum class Indicator { low, medium, high, patato };

struct Preset {
    Indicator indicator;
    int quality_level;
    int stored;  // the value of "QualitySettings"
    bool bloom;
    bool antialising;
    bool vignette;
};

// The preset of a settings button code: 0 low, 1 medium, 2 high, and 3 potato where the panel has
// a potato indicator. Any other code has none.
std::optional<Preset> preset_for(int code, const Panel& panel);

// Shows the preset's indicator and hides the others.
void show_indicator(const Panel& panel, Indicator shown);

// Indicator, engine quality level, "QualitySettings", then bloom, anti-aliasing and vignette set
// to the preset's values. Screen-space reflections, ambient occlusion and motion blur stay.
void apply_preset(engine::World& world, const Panel& panel, const Preset& preset);

// Sets the flag, stores its key as 1 or 0 and shows or hides its object.
void set_effect(engine::World& world, const Effect& effect, bool on);
// Negates the flag; the old value decides the rest: on → key 0 and the object hidden, off → key 1
// and the object shown.
void toggle_effect(engine::World& world, const Effect& effect);

// The 60 or 30 frames-per-second cap: its indicator, "FPS" and the engine's target frame rate.
void set_frame_rate(engine::World& world, const Panel& panel, int fps);

// Stores "sound" (1 off, 0 on) and swaps the sound indicators. Pausing is the caller's.
void set_sound_off(engine::World& world, const Panel& panel, bool off);

// The engine quality level of a stored "QualitySettings": 1 low → 0, 2 medium → 1, 3 high → 2,
// 4 potato (the lowest) → 0; nothing for any other value.
std::optional<int> stored_quality_level(int stored);

// The player's stored choices applied as the game starts, before the first frame: quality level
// from "QualitySettings", the render scale from "RenderScale" (above 0, clamped to 0.25..1), the
// frame-rate cap from "FPS" (60 or 30), and sound from "sound" (1 holds the global audio pause). Where
// nothing usable is stored the engine's defaults stay, with sound on.
void apply_stored(engine::World& world);

}  // namespace game::settings
