/*
 * Copies this component's volume and the named clip onto the audio source before starting the
 * one-shot, so the source keeps both afterwards; a missing source or empty name plays nothing.
 */
#include "engine/audio/event_sounds.hpp"

#include "engine/audio/audio.hpp"
#include "engine/core/registrar.hpp"

namespace engine {

void event_sounds::play_sound(std::string clip) {
    audio_source* source = get_component<audio_source>();
    if (!source || clip.empty()) return;
    source->volume = volume;
    source->clip = AssetRef{std::move(clip)};
    source->play_one_shot();
}

void register_event_sounds() {
    register_component<event_sounds>("event_sounds")
        .HC_FIELD(volume)
        .op("PlaySound", &event_sounds::play_sound);
}

}  // namespace engine
