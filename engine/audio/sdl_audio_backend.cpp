/*
 * Turns play requests into mixed samples across two threads. The main thread loads and caches
 * clips, then sends commands holding clip pointers through the ring; mix() drains the ring,
 * advances the voice slots, sums them into the output and publishes their state in atomics that
 * voice() and active_voices() read back. The voice slots belong to whichever thread runs mix(),
 * while the clip cache and the tracked list stay with the main thread. A key built from the
 * source's slot ties commands, voices and tracked entries together. The device opens before the
 * backend attaches, which settles the rate clips are converted to.
 */
#include "engine/audio/sdl_audio_backend.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace engine {

namespace {

// Whether any sound output can be there: a chosen SDL audio driver, ALSA's device nodes, or a
// PulseAudio or PipeWire server.
bool sound_device_present() {
    // With an error_code, exists() reports a path it cannot query as absent instead of throwing.
    std::error_code ec;
    if (const char* d = std::getenv("SDL_AUDIODRIVER"); d && *d) return true;
    if (std::filesystem::exists("/dev/snd", ec)) return true;
    if (const char* p = std::getenv("PULSE_SERVER"); p && *p) return true;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
        const std::filesystem::path dir(run);
        if (std::filesystem::exists(dir / "pulse" / "native", ec) ||
            std::filesystem::exists(dir / "pipewire-0", ec))
            return true;
    }
    return false;
}

// A clip in the output format: interleaved stereo floats. Never changed once loaded, and kept
// until the backend goes, so the callback may read it without a lock.
// Samples at the output's rate, interleaved; a mono clip stays mono (half the memory: the level
// music is mono) and the mixer plays its one channel on both sides.
struct Clip {
    std::vector<float> samples;
    // One frame is one sample per channel, so 1000 stereo frames take 2000 floats and 1000 mono
    // frames take 1000.
    uint64_t frames = 0;
    int channels = 2;  // 1 or 2
};

enum class CommandType : uint8_t { play, stop, pause, params, global_pause };

// Copied whole through the ring. A play uses every field; the other types read only the key and
// the values they change, and global_pause ignores the key as well.
struct Command {
    CommandType type = CommandType::stop;
    uint64_t key = 0;
    // Not owned: the pointer stays good because the clip cache erases no entry while the backend
    // lives.
    const Clip* clip = nullptr;
    uint64_t from_frame = 0;
    float volume = 1.0f;
    bool loop = false;
    bool flag = false;  // one-shot for play, paused for pause and global_pause
};

// Single producer (the main thread), single consumer (the audio callback).
template <class T, std::size_t N>
class SpscRing {
    // Masking with N - 1 equals taking the remainder only when N is a power of two.
    static_assert((N & (N - 1)) == 0);

  public:
    // The counters run on without being reduced to N, so their difference is the number of queued
    // items and all N slots can be used. With N = 1024, head 1030 and tail 6 mean full, since the
    // next slot, 1030 & 1023 = 6, still holds an unread item. The acquire on tail_ ensures the
    // consumer has finished copying a slot before it is overwritten.
    bool push(const T& v) {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head - tail_.load(std::memory_order_acquire) == N) return false;
        items_[head & (N - 1)] = v;
        // Stored after the item is written: the release pairs with the acquire in pop(), so the
        // consumer cannot see the new head without the item.
        head_.store(head + 1, std::memory_order_release);
        return true;
    }
    bool pop(T& out) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail == head_.load(std::memory_order_acquire)) return false;
        out = items_[tail & (N - 1)];
        // Hands the slot back only after the copy, since push() may overwrite it as soon as it
        // sees this value.
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

  private:
    std::array<T, N> items_{};
    // Each counter starts its own 64-byte block, so the two threads do not keep invalidating each
    // other's cache line.
    alignas(64) std::atomic<std::size_t> head_{0};
    alignas(64) std::atomic<std::size_t> tail_{0};
};

// Assigning Voice{} frees a slot, because the default key is 0. The position counts frames of the
// clip, not samples or seconds.
struct Voice {
    uint64_t key = 0;  // 0: free
    const Clip* clip = nullptr;
    uint64_t position = 0;
    float volume = 1.0f;
    bool loop = false;
    bool paused = false;
    bool one_shot = false;
};

// What the callback publishes about each voice slot for the main thread to read.
struct PublishedVoice {
    std::atomic<uint64_t> key{0};
    std::atomic<uint64_t> position{0};
    std::atomic<bool> paused{false};
    std::atomic<bool> one_shot{false};
};

constexpr int max_voices = 64;

// Puts the index in the high half and the generation in the low half: index 3, generation 2 gives
// 0x0000000300000002. Both must not be 0 for a playing source, because key 0 marks a free voice.
uint64_t key_of(const audio_source& s) {
    const SlotId id = s.slot();
    return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}

// Reverses key_of(); the cast to 32 bits drops the index and leaves the generation.
SlotId slot_of(uint64_t key) {
    return SlotId{static_cast<uint32_t>(key >> 32), static_cast<uint32_t>(key)};
}

float clamp_volume(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

}  // namespace

struct SdlAudioBackend::Impl final : System {
    World& world;
    SdlAudioOptions options;
    SDL_AudioDeviceID device = 0;
    bool audio_subsystem = false;
    int frequency = 44100;
    // Each clip is held by pointer and no entry is erased, so the addresses given to the callback
    // stay fixed as the map grows.
    std::map<std::string, std::unique_ptr<Clip>, std::less<>> clips;  // nullptr: could not load

    SpscRing<Command, 1024> commands;
    bool warned_full = false;

    // Main thread: sources with a voice from play(), followed every frame.
    struct Tracked {
        uint64_t key;
        float volume;
        bool loop;
    };
    std::vector<Tracked> tracked;

    // Callback only.
    std::array<Voice, max_voices> voices{};
    // Freezes all voices at their positions without touching their own paused flags, so lifting it
    // leaves individually paused voices paused.
    bool global_paused = false;

    std::array<PublishedVoice, max_voices> published{};
    std::atomic<int> active_count{0};
    std::atomic<uint64_t> mixes{0};

    // The requested frequency stands until open() replaces it with the device's; without a device
    // it remains the rate for conversion and start positions.
    Impl(World& w, SdlAudioOptions o) : world(w), options(o), frequency(o.frequency) {}

    // Never blocks: with the ring full the command is dropped, and only the first drop is logged.
    void send(const Command& c) {
        if (commands.push(c)) return;
        if (!warned_full)
            world.log().aside(LogLevel::warning, "audio: command queue full, a sound change was dropped");
        warned_full = true;
    }

    // A failed load is cached as nullptr too, so a missing clip is read and logged once, not on
    // every play.
    const Clip* clip(const std::string& path) {
        auto it = clips.find(path);
        if (it != clips.end()) return it->second.get();
        std::unique_ptr<Clip> loaded = load(path);
        const Clip* result = loaded.get();
        clips.emplace(path, std::move(loaded));
        return result;
    }

    std::unique_ptr<Clip> load(const std::string& path) {
        auto bytes = world.content().read(path);
        if (!bytes) {
            world.log().aside(LogLevel::warning, "audio: cannot read clip " + path);
            return nullptr;
        }
        // SDL reads straight from these bytes without copying them, so they must outlive the
        // decoding below.
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        SDL_AudioSpec wav_format;
        Uint8* buffer = nullptr;
        Uint32 length = 0;
        // The argument 1 makes SDL close rw itself, on failure as well, so no path here has to
        // free it.
        if (!rw || !SDL_LoadWAV_RW(rw, 1, &wav_format, &buffer, &length)) {
            world.log().aside(LogLevel::warning, "audio: cannot load clip " + path + ": " + SDL_GetError());
            return nullptr;
        }
        bytes.reset();  // the decoder has its own copy
        // Mono stays mono and every other layout is converted to two channels, the two forms the
        // mixer can read.
        const int channels = wav_format.channels == 1 ? 1 : 2;
        SDL_AudioCVT cvt;
        const int built = SDL_BuildAudioCVT(&cvt, wav_format.format, wav_format.channels, wav_format.freq,
                                            AUDIO_F32SYS, static_cast<Uint8>(channels), frequency);
        if (built < 0) {
            world.log().aside(LogLevel::warning,
                              "audio: cannot convert clip " + path + ": " + SDL_GetError());
            SDL_FreeWAV(buffer);
            return nullptr;
        }
        // The conversion runs in place, so the buffer needs room for its largest intermediate
        // size, len_mult times the input. Going from 16-bit to float alone doubles the bytes.
        std::vector<Uint8> work(static_cast<std::size_t>(length) *
                                static_cast<std::size_t>(std::max(1, cvt.len_mult)));
        std::memcpy(work.data(), buffer, length);
        SDL_FreeWAV(buffer);
        std::size_t out_bytes = length;
        // SDL_BuildAudioCVT returns 1 when a conversion is needed and 0 when the data already has
        // the target format; then the copied bytes are used as they are.
        if (built == 1) {
            cvt.buf = work.data();
            cvt.len = static_cast<int>(length);
            if (SDL_ConvertAudio(&cvt) != 0) {
                world.log().aside(LogLevel::warning,
                                  "audio: cannot convert clip " + path + ": " + SDL_GetError());
                return nullptr;
            }
            out_bytes = static_cast<std::size_t>(cvt.len_cvt);
        }
        auto c = std::make_unique<Clip>();
        c->channels = channels;
        // Whole frames only: 8004 bytes of stereo floats give 8004 / 8 = 1000 frames, and the last
        // 4 bytes are left out of the copy.
        c->frames = out_bytes / (static_cast<std::size_t>(channels) * sizeof(float));
        c->samples.resize(c->frames * static_cast<std::size_t>(channels));
        std::memcpy(c->samples.data(), work.data(), c->samples.size() * sizeof(float));
        return c;
    }

    // The pointer is good only until tracked next grows or shrinks.
    Tracked* find_tracked(uint64_t key) {
        for (Tracked& t : tracked)
            if (t.key == key) return &t;
        return nullptr;
    }

    void untrack(uint64_t key) {
        tracked.erase(
            std::remove_if(tracked.begin(), tracked.end(), [&](const Tracked& t) { return t.key == key; }),
            tracked.end());
    }

    // Each frame: follow volume and loop changes; a destroyed source's voice stops.
    void run(World&, Phase) override {
        // The index advances only when the entry stays; after an erase the next entry has moved
        // into position i.
        for (std::size_t i = 0; i < tracked.size();) {
            Tracked& t = tracked[i];
            Component* c = resolve_component(&world, slot_of(t.key));
            // The key holds a slot, not a pointer, so a source that has gone is noticed here
            // without touching its memory.
            auto* source = c && !c->destroyed() ? dynamic_cast<audio_source*>(c) : nullptr;
            if (!source) {
                send(Command{.type = CommandType::stop, .key = t.key});
                tracked.erase(tracked.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            const float volume = clamp_volume(source->volume);
            // Compares with the values last sent, so an unchanged source puts nothing in the ring.
            if (volume != t.volume || source->loop != t.loop) {
                t.volume = volume;
                t.loop = source->loop;
                send(Command{.type = CommandType::params, .key = t.key, .volume = volume, .loop = t.loop});
            }
            ++i;
        }
    }

    // The mixer, on the audio thread (or the caller's, without a device).
    Voice* main_voice(uint64_t key) {
        // One-shots carry the same key as their source's main voice; skipping them keeps stop,
        // pause and params from reaching them.
        for (Voice& v : voices)
            if (v.key == key && !v.one_shot) return &v;
        return nullptr;
    }

    Voice* free_voice() {
        for (Voice& v : voices)
            if (v.key == 0) return &v;
        // Full: the oldest one-shot gives way to the new sound.
        for (Voice& v : voices)
            if (v.one_shot) return &v;
        // Every slot holds a main voice, and those are not taken over; the caller drops the new
        // sound.
        return nullptr;
    }

    void apply(const Command& c) {
        switch (c.type) {
            case CommandType::play: {
                // A plain play restarts the source's own voice if it has one, so a source has at
                // most one main voice. A one-shot takes a separate slot and can overlap earlier
                // ones.
                Voice* v = c.flag ? nullptr : main_voice(c.key);
                if (!v) v = free_voice();
                if (!v) return;
                *v = Voice{.key = c.key,
                           .clip = c.clip,
                           .position = std::min(c.from_frame, c.clip->frames),
                           .volume = c.volume,
                           .loop = c.loop,
                           .paused = false,
                           .one_shot = c.flag};
                break;
            }
            case CommandType::stop:
                if (Voice* v = main_voice(c.key)) *v = Voice{};
                break;
            case CommandType::pause:
                // A source whose voice has already ended matches no slot, so a late pause, stop or
                // params command does nothing.
                if (Voice* v = main_voice(c.key)) v->paused = c.flag;
                break;
            case CommandType::params:
                if (Voice* v = main_voice(c.key)) {
                    v->volume = c.volume;
                    v->loop = c.loop;
                }
                break;
            case CommandType::global_pause:
                global_paused = c.flag;
                break;
        }
    }

    void mix(float* out, int frames) {
        // Commands are applied before any sample is written and even under global pause, which is
        // also how the command that lifts the pause gets through.
        Command c;
        while (commands.pop(c)) apply(c);
        std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
        if (!global_paused) {
            for (Voice& v : voices) {
                if (v.key == 0 || v.paused) continue;
                const float* s = v.clip->samples.data();
                const uint64_t channels = static_cast<uint64_t>(v.clip->channels);
                for (int f = 0; f < frames; ++f) {
                    // Checked before reading, so a start position at or past the end never indexes
                    // beyond the samples.
                    if (v.position >= v.clip->frames) {
                        // An empty clip ends even when looping; rewinding it would read a frame
                        // that does not exist.
                        if (!v.loop || v.clip->frames == 0) {
                            v = Voice{};
                            break;
                        }
                        v.position = 0;
                    }
                    const float* frame = s + v.position * channels;
                    out[2 * f] += frame[0] * v.volume;
                    // For mono, channels - 1 is 0 and the right side repeats the left sample; for
                    // stereo it is 1, the right sample.
                    out[2 * f + 1] += frame[channels - 1] * v.volume;
                    ++v.position;
                }
                // A clip that ends exactly at the buffer's end is over now, not one mix later.
                if (v.key != 0 && !v.loop && v.position >= v.clip->frames) v = Voice{};
            }
            // Overlapping voices can add up past full scale: two samples of 0.7 make 1.4, which is
            // cut to 1.0.
            for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
        }
        int active = 0;
        for (int i = 0; i < max_voices; ++i) {
            const Voice& v = voices[static_cast<std::size_t>(i)];
            PublishedVoice& p = published[static_cast<std::size_t>(i)];
            // The key is stored last with release, so a reader that acquires it sees the other
            // fields from this mix or a later one.
            p.position.store(v.position, std::memory_order_relaxed);
            p.paused.store(v.paused, std::memory_order_relaxed);
            p.one_shot.store(v.one_shot, std::memory_order_relaxed);
            p.key.store(v.key, std::memory_order_release);
            // Paused voices still hold their slots and count as active.
            active += v.key != 0;
        }
        active_count.store(active, std::memory_order_relaxed);
        // Counted after everything is published, so a reader that sees the new count with acquire
        // also sees that mix's state.
        mixes.fetch_add(1, std::memory_order_release);
    }

    static void callback(void* self, Uint8* stream, int len) {
        // SDL gives the length in bytes, and a stereo float frame takes 8: 4096 bytes are 512
        // frames.
        static_cast<Impl*>(self)->mix(reinterpret_cast<float*>(stream),
                                      len / static_cast<int>(2 * sizeof(float)));
    }

    // Every failure leaves device at 0, the state in which render() may do the mixing.
    void open() {
        if (!sound_device_present()) {
            // Probing anyway only fills the terminal with the sound libraries' own errors.
            std::cerr << "no sound device: the game plays without sound\n";
            world.log().aside(LogLevel::warning, "audio: no sound device; the game stays silent");
            return;
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            world.log().aside(LogLevel::warning, std::string("audio: no sound output (") + SDL_GetError() +
                                                     "); the game stays silent");
            return;
        }
        audio_subsystem = true;
        SDL_AudioSpec want{};
        want.freq = options.frequency;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        // The clamp also keeps the value within the 16 bits of SDL's field.
        want.samples = static_cast<Uint16>(std::clamp(options.buffer_frames, 64, 8192));
        want.callback = &Impl::callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // No allowed changes: SDL converts to whatever the device really takes.
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device == 0) {
            world.log().aside(LogLevel::warning, std::string("audio: no sound device (") + SDL_GetError() +
                                                     "); the game stays silent");
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            audio_subsystem = false;
            return;
        }
        // Must be known before any clip is loaded, since load() converts to this rate and play()
        // turns seconds into frames with it.
        frequency = have.freq;
        // SDL opens a device paused; the callback starts running here.
        SDL_PauseAudioDevice(device, 0);
    }

    void close() {
        // Comes before the subsystem quits and before Impl is freed, as the callback uses the
        // voices and clips inside it.
        if (device != 0) SDL_CloseAudioDevice(device);  // waits for a running callback
        device = 0;
        if (audio_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audio_subsystem = false;
    }
};

SdlAudioBackend::SdlAudioBackend(World& world, SdlAudioOptions options)
    : impl_(std::make_unique<Impl>(world, options)) {
    if (options.open_device) impl_->open();
    world.add_system(Phase::batched, impl_.get(), 110);  // after the audio system's own step
    if (AudioSystem* audio = world.service<AudioSystem>()) {
        audio->set_backend(this);
        // The audio system may already be held when the backend attaches, so the mixer has to be
        // told now.
        if (audio->held()) set_global_pause(true);
    }
}

// Detaches only if this backend is still the current one, so a replacement set meanwhile stays in
// place.
SdlAudioBackend::~SdlAudioBackend() {
    if (AudioSystem* audio = impl_->world.service<AudioSystem>(); audio && audio->backend() == this)
        audio->set_backend(nullptr);
    impl_->world.remove_system(impl_.get());
    impl_->close();
}

void SdlAudioBackend::play(const audio_source& source, const std::string& clip_path, double from_seconds,
                           bool one_shot) {
    const Clip* clip = impl_->clip(clip_path);
    if (!clip) return;
    const uint64_t key = key_of(source);
    const float volume = clamp_volume(source.volume);
    // A negative start counts as 0; 1.5 seconds at 44100 Hz is frame 66150. The mixer limits
    // starts beyond the clip's end.
    const auto from = static_cast<uint64_t>(std::max(0.0, from_seconds) * impl_->frequency);
    impl_->send(Command{.type = CommandType::play,
                        .key = key,
                        .clip = clip,
                        .from_frame = from,
                        .volume = volume,
                        .loop = one_shot ? false : source.loop,
                        .flag = one_shot});
    // One-shots are not tracked: they keep their starting volume and play on when the source is
    // stopped or destroyed.
    if (one_shot) return;
    // A replay updates the existing entry, so each key is tracked once and run() compares with
    // what was just sent.
    if (Impl::Tracked* t = impl_->find_tracked(key))
        *t = {key, volume, source.loop};
    else
        impl_->tracked.push_back({key, volume, source.loop});
}

void SdlAudioBackend::stop(const audio_source& source) {
    const uint64_t key = key_of(source);
    impl_->send(Command{.type = CommandType::stop, .key = key});
    impl_->untrack(key);
}

void SdlAudioBackend::set_paused(const audio_source& source, bool paused) {
    impl_->send(Command{.type = CommandType::pause, .key = key_of(source), .flag = paused});
}

void SdlAudioBackend::set_global_pause(bool paused) {
    impl_->send(Command{.type = CommandType::global_pause, .flag = paused});
}

bool SdlAudioBackend::device_open() const {
    return impl_->device != 0;
}
int SdlAudioBackend::frequency() const {
    return impl_->frequency;
}

SdlAudioBackend::VoiceStatus SdlAudioBackend::voice(const audio_source& source) const {
    const uint64_t key = key_of(source);
    for (const PublishedVoice& p : impl_->published) {
        // Slots are reused, so the key is matched first; a one-shot with the same key is passed
        // over.
        if (p.key.load(std::memory_order_acquire) != key || p.one_shot.load(std::memory_order_relaxed))
            continue;
        return {true, p.paused.load(std::memory_order_relaxed), p.position.load(std::memory_order_relaxed)};
    }
    return {};
}

int SdlAudioBackend::active_voices() const {
    return impl_->active_count.load(std::memory_order_relaxed);
}
uint64_t SdlAudioBackend::mix_count() const {
    return impl_->mixes.load(std::memory_order_acquire);
}

bool SdlAudioBackend::render(float* out, int frames) {
    // With a device open the callback owns the voices, and a second mixer would race with it.
    if (impl_->device != 0) return false;
    impl_->mix(out, frames);
    return true;
}

}  // namespace engine
