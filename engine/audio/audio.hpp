#pragma once
// Audio sources and the global audio pause. Playback position follows real time (the time scale
// does not stop sound) and is held by a source's own pause and by the global pause. Output goes to
// a backend: silent by default, SDL2 in the window build.
#include <map>
#include <memory>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/world.hpp"

namespace engine {

class audio_source;

// What the sound device is told; the silent backend ignores it.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual void play(const audio_source&, const std::string& clip_path, double from_seconds,
                      bool one_shot) = 0;
    virtual void stop(const audio_source&) = 0;
    virtual void set_paused(const audio_source&, bool paused) = 0;
    virtual void set_global_pause(bool paused) = 0;
};

class AudioSystem final : public System {
  public:
    explicit AudioSystem(World& world);
    ~AudioSystem() override;

    bool paused() const { return paused_; }
    // The global audio pause: every source is held while it is on.
    void set_paused(bool paused);
    // A hold of its own for full-screen adverts: every source is held and silent while it is on,
    // and the global pause and the sources' own state are left as they were.
    void set_advert_mute(bool muted);
    bool advert_muted() const { return advert_muted_; }
    // Either hold is on.
    bool held() const { return paused_ || advert_muted_; }
    void set_backend(AudioBackend* backend) { backend_ = backend; }
    AudioBackend* backend() const { return backend_; }

    // Clip length in seconds from the clip's WAV header; 0 for a missing or unreadable clip.
    double clip_length(const AssetRef& clip);
    std::string clip_file(const AssetRef& clip) const;

    void run(World& world, Phase phase) override;

  private:
    World& world_;
    bool paused_ = false;
    bool advert_muted_ = false;
    AudioBackend* backend_ = nullptr;
    std::map<std::string, double, std::less<>> lengths_;
};

class audio_source : public Component {
  public:
    AssetRef clip;
    float volume = 1.0f;
    bool loop = false;
    bool play_on_start = false;

    void on_enable();
    void on_disable();

    void play();
    void pause();
    void resume();
    void stop();
    void play_one_shot();
    // Playing and not held by its own pause (the global pause does not change this).
    bool is_playing() const { return playing_ && !paused_; }
    // Actually sounding: playing, not paused, and no global pause.
    bool audible() const;
    double playback_position() const { return position_; }

    // Advances playback by the real frame time; called by the audio system.
    void advance(double real_delta, bool global_pause);

  private:
    AudioSystem* system() const;
    bool playing_ = false;
    bool paused_ = false;
    double position_ = 0.0;
    double length_ = 0.0;
    double one_shot_left_ = 0.0;
};

void register_audio_components();

}  // namespace engine
