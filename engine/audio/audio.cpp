/*
 * Keeps a playback clock for each audio source and tells the backend, if one is set, what to play,
 * pause or stop. The clip's length, read from its WAV data and cached by the system, decides
 * whether a source can play and when it ends. The system's `run` advances the sources by real
 * time, and either of its two holds freezes them all.
 */
#include "engine/audio/audio.hpp"

#include <cmath>
#include <cstring>

#include "engine/audio/event_sounds.hpp"
#include "engine/core/registrar.hpp"

namespace engine {

namespace {

uint32_t le32(const unsigned char* p) {
    // The top byte is widened to unsigned first, since shifting it by 24 as an int could reach the
    // sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t le16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Length of a RIFF/WAVE file from its fmt and data chunks.
double wav_length(const std::string& bytes) {
    // The fmt chunk has to come before the data chunk, because the byte rate is needed when the
    // data is found. With 44100 bytes per second, 88200 bytes of data give 2 seconds.
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) return 0;
    uint32_t byte_rate = 0;
    std::size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const uint32_t size = le32(b + pos + 4);
        if (std::memcmp(b + pos, "fmt ", 4) == 0 && pos + 8 + 16 <= bytes.size())
            byte_rate = le32(b + pos + 8 + 8);
        if (std::memcmp(b + pos, "data", 4) == 0) {
            if (byte_rate == 0) return 0;
            // A data size larger than the file is cut to the bytes present, so a truncated clip
            // gets the length it really has.
            const std::size_t available = std::min<std::size_t>(size, bytes.size() - pos - 8);
            return static_cast<double>(available) / byte_rate;
        }
        pos += 8 + size + (size & 1);
    }
    (void)le16;
    return 0;
}

}  // namespace

AudioSystem::AudioSystem(World& world) : world_(world) {
    world_.set_service<AudioSystem>(this);
    world_.add_system(Phase::batched, this, 100);
}

AudioSystem::~AudioSystem() {
    world_.remove_system(this);
    // Another system may have taken over the service since, and its registration is left alone.
    if (world_.service<AudioSystem>() == this) world_.set_service<AudioSystem>(nullptr);
}

void AudioSystem::set_paused(bool paused) {
    if (paused_ == paused) return;
    const bool was_held = held();
    paused_ = paused;
    world_.log().info(paused ? "audio paused" : "audio resumed");
    // The backend hears only about changes of the combined hold. Pausing during an advert mute
    // leaves `held()` true before and after, so no call is made.
    if (backend_ && held() != was_held) backend_->set_global_pause(held());
}

void AudioSystem::set_advert_mute(bool muted) {
    if (advert_muted_ == muted) return;
    const bool was_held = held();
    advert_muted_ = muted;
    world_.log().info(muted ? "audio muted for an advert" : "audio back after an advert");
    if (backend_ && held() != was_held) backend_->set_global_pause(held());
}

std::string AudioSystem::clip_file(const AssetRef& clip) const {
    if (clip.empty()) return {};
    // The path with ".wav" added wins over the path as written: "step" finds "step.wav" first.
    for (const char* ext : {".wav", ""}) {
        std::string p = clip.path + ext;
        if (world_.content().exists(p)) return p;
    }
    return {};
}

double AudioSystem::clip_length(const AssetRef& clip) {
    if (clip.empty()) return 0;
    auto it = lengths_.find(clip.path);
    if (it != lengths_.end()) return it->second;
    double len = 0;
    const std::string file = clip_file(clip);
    if (!file.empty())
        if (auto bytes = world_.content().read(file)) len = wav_length(*bytes);
    // A length of 0 is cached too, so a missing clip is looked for only once.
    lengths_.emplace(clip.path, len);
    return len;
}

void AudioSystem::run(World& world, Phase) {
    const double dt = world.time().real_delta();
    for (Component* c : world.components_of<audio_source>())
        if (!c->destroyed()) static_cast<audio_source*>(c)->advance(dt, held());
}

AudioSystem* audio_source::system() const {
    return world().service<AudioSystem>();
}

void audio_source::on_enable() {
    if (play_on_start) play();
}

void audio_source::on_disable() {
    // A switched-off source stops, as sources on hidden objects do.
    if (playing_) stop();
}

void audio_source::play() {
    AudioSystem* sys = system();
    // Taken at the start of play; changing `clip` later does not alter the length of the running
    // sound.
    length_ = sys ? sys->clip_length(clip) : 0;
    if (length_ <= 0) {
        playing_ = false;
        return;
    }
    playing_ = true;
    paused_ = false;
    position_ = 0;
    if (sys && sys->backend()) sys->backend()->play(*this, sys->clip_file(clip), 0, false);
}

void audio_source::pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    if (AudioSystem* sys = system(); sys && sys->backend()) sys->backend()->set_paused(*this, true);
}

void audio_source::resume() {
    if (!paused_) return;
    paused_ = false;
    if (AudioSystem* sys = system(); sys && sys->backend()) sys->backend()->set_paused(*this, false);
}

void audio_source::stop() {
    playing_ = false;
    paused_ = false;
    position_ = 0;
    if (AudioSystem* sys = system(); sys && sys->backend()) sys->backend()->stop(*this);
}

void audio_source::play_one_shot() {
    AudioSystem* sys = system();
    const double len = sys ? sys->clip_length(clip) : 0;
    if (len <= 0) return;
    // One timer covers overlapping one-shots by keeping the longest: with 0.4 s left, a 1.5 s clip
    // raises it to 1.5, while a 0.3 s clip leaves it at 0.4.
    one_shot_left_ = std::max(one_shot_left_, len);
    if (sys->backend()) sys->backend()->play(*this, sys->clip_file(clip), 0, true);
}

bool audio_source::audible() const {
    const AudioSystem* sys = system();
    const bool global = sys && sys->held();
    // A one-shot counts as audible even while the source's own pause is on.
    return !global && ((playing_ && !paused_) || one_shot_left_ > 0);
}

void audio_source::advance(double real_delta, bool global_pause) {
    if (global_pause) return;
    // Runs before the pause check because the source's own pause does not hold one-shots.
    if (one_shot_left_ > 0) one_shot_left_ = std::max(0.0, one_shot_left_ - real_delta);
    if (!playing_ || paused_) return;
    position_ += real_delta;
    if (position_ >= length_) {
        if (loop && length_ > 0)
            position_ = std::fmod(position_, length_);
        else {
            playing_ = false;
            position_ = 0;
        }
    }
}

void register_audio_components() {
    register_component<audio_source>("audio_source")
        .HC_FIELD(clip)
        .HC_FIELD(volume)
        .HC_FIELD(loop)
        .HC_FIELD(play_on_start)
        .HC_OP(play)
        .HC_OP(pause)
        .HC_OP(resume)
        .HC_OP(stop)
        .HC_OP(play_one_shot);
    register_event_sounds();
}

}  // namespace engine
