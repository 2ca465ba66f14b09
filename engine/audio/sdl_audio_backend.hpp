#pragma once
#include <cstdint>
#include <memory>

#include "engine/audio/audio.hpp"

namespace engine {

struct SdlAudioOptions {
    // False: no device is opened and mixing happens only when render() is called.
    bool open_device = true;
    int frequency = 44100;
    int buffer_frames = 512;
};

// Sound output through SDL2, for the window build. Clips are read from the world's content with
// SDL_LoadWAV and converted once to the output format (32-bit float stereo); voices are mixed in
// the audio callback. The main thread never waits for the callback: it queues commands on a
// lock-free ring that the callback drains before each mix. Once per frame the backend follows the
// sources' volume and loop fields and stops the voices of destroyed sources.
//
// It attaches itself to the world's AudioSystem and detaches when destroyed, so it must go before
// the world does. When no device can be opened it logs once and stays silent; the sources keep
// their state either way. Headless runs never make one.
class SdlAudioBackend final : public AudioBackend {
  public:
    explicit SdlAudioBackend(World& world, SdlAudioOptions options = {});
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    void play(const audio_source& source, const std::string& clip_path, double from_seconds,
              bool one_shot) override;
    void stop(const audio_source& source) override;
    void set_paused(const audio_source& source, bool paused) override;
    void set_global_pause(bool paused) override;

    bool device_open() const;
    int frequency() const;

    // What the mixer last reported; it lags the calls above until the next mix has run.
    struct VoiceStatus {
        bool active = false;
        bool paused = false;
        uint64_t position = 0;  // frames into the clip
    };
    // The source's voice started by play() (one-shots are not included).
    VoiceStatus voice(const audio_source& source) const;
    int active_voices() const;
    // Completed mixes; two more than a reading taken after a call means the mixer has seen it.
    uint64_t mix_count() const;

    // Mixes `frames` stereo frames into `out` (2 floats a frame). Only without an open device,
    // where nothing else mixes; returns false otherwise.
    bool render(float* out, int frames);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
