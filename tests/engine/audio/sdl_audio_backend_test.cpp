/*
 * Checks how the SDL backend turns audio_source calls into mixed samples, using small WAV files
 * built in memory. Most tests open no device: a source plays, pauses or stops, then mix() calls
 * render() on the test's own thread, so sample values and voice positions can be checked exactly.
 * The DummyDevice test lets SDL's audio thread do the mixing and polls for the results instead.
 * Sources, AudioSystem and backend meet through one World, which is made before the system and the
 * backend and outlives both.
 */
#include "engine/audio/sdl_audio_backend.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <thread>
#include <vector>

#include "engine/audio/event_sounds.hpp"
#include "tests/support/memory_content.hpp"

using namespace engine;

namespace {

// A 16-bit PCM WAV of the given interleaved samples.
std::string wav_of(int rate, int channels, const std::vector<int16_t>& samples) {
    // u32 and u16 append a number's bytes as they lie in memory, which gives the little-endian
    // fields WAV needs when the host is little-endian.
    std::string out;
    auto u32 = [&](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    out += "RIFF";
    // The RIFF size leaves out the 8 bytes up to and including itself: 1000 mono frames are 2000
    // data bytes, so this field is 2036 and the whole string 2044 bytes.
    u32(36 + data);
    out += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    // Bytes per second, followed by bytes per frame: 44100 Hz in stereo gives 176400 and 4.
    u32(static_cast<uint32_t>(rate * channels * 2));
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    out += "data";
    u32(data);
    for (int16_t v : samples) u16(static_cast<uint16_t>(v));
    return out;
}

// A 16-bit PCM WAV of `frames` frames, every sample `value`.
std::string wav(int rate, int channels, int frames, int16_t value) {
    // One sample per channel and frame, so 400 stereo frames take 800 samples.
    return wav_of(rate, channels, std::vector<int16_t>(static_cast<std::size_t>(frames * channels), value));
}

using test_support::MemoryContent;

// Gives each test a fresh world with three constant-level clips. A constant level makes the
// expected mix simple arithmetic: clip level times volume, summed over the voices. Tests create
// the backend as a local, so it is destroyed before the world and audio system held here.
class AudioOutput : public ::testing::Test {
  protected:
    void SetUp() override {
        register_audio_components();
        content->files["sounds/half.wav"] = wav(44100, 1, 1000, 16384);  // 0.5 on both channels
        content->files["sounds/low.wav"] = wav(22050, 1, 1000, -8192);   // -0.25, half the rate
        // 8192 / 32768 is 0.25 on both channels, for 400 frames.
        content->files["sounds/stereo.wav"] = wav(44100, 2, 400, 8192);
        world.set_content(content);
    }
    // The clip name doubles as the object's name and has no ".wav", while the content key does.
    // Tests that call the backend's play() directly pass the full file name. The world owns the
    // component, so the reference ends with its game object.
    audio_source& source(const char* clip, float volume = 1.0f, bool loop = false) {
        auto* s = world.create_object(clip)->add_component<audio_source>();
        s->clip.path = clip;
        s->volume = volume;
        s->loop = loop;
        return *s;
    }
    std::vector<float> mix(SdlAudioBackend& out, int frames) {
        // Two floats per frame. The 99 stands out from any real sample, so a sample that render()
        // leaves unwritten fails the later level check.
        std::vector<float> buffer(static_cast<std::size_t>(frames) * 2, 99.0f);
        EXPECT_TRUE(out.render(buffer.data(), frames));
        return buffer;
    }
    // The range is counted in samples and excludes `to`; frame f starts at sample 2 * f. The
    // failure text names the first sample that is off.
    static ::testing::AssertionResult all(const std::vector<float>& b, std::size_t from, std::size_t to,
                                          float value, float tolerance = 1e-4f) {
        for (std::size_t i = from; i < to; ++i)
            if (std::abs(b[i] - value) > tolerance)
                return ::testing::AssertionFailure() << "sample " << i << " is " << b[i] << ", not " << value;
        return ::testing::AssertionSuccess();
    }

    // Declaration order matters: audio is built on world, so it must come after it and is
    // destroyed before it. Tests keep adding files through this shared pointer after SetUp has
    // handed it to the world.
    std::shared_ptr<MemoryContent> content = std::make_shared<MemoryContent>();
    World world;
    AudioSystem audio{world};
};

// Without a device no callback runs, so the clip advances by just the frames a test asks for.
SdlAudioOptions no_device() {
    SdlAudioOptions o;
    o.open_device = false;
    return o;
}

TEST_F(AudioOutput, AttachesToTheAudioSystemAndDetachesWhenGone) {
    {
        // The inner scope ends the backend while the audio system lives on, which would otherwise
        // keep a dangling pointer.
        SdlAudioBackend out(world, no_device());
        EXPECT_EQ(audio.backend(), &out);
        EXPECT_FALSE(out.device_open());
    }
    EXPECT_EQ(audio.backend(), nullptr);
}

TEST_F(AudioOutput, MixesAClipAtItsVolumeUntilItEnds) {
    SdlAudioBackend out(world, no_device());
    audio_source& s = source("sounds/half", 0.5f);
    s.play();
    // 600 of the clip's 1000 frames at 0.5 * 0.5 = 0.25. The position counts frames, not samples.
    std::vector<float> b = mix(out, 600);
    EXPECT_TRUE(all(b, 0, b.size(), 0.25f));
    EXPECT_TRUE(out.voice(s).active);
    EXPECT_EQ(out.voice(s).position, 600u);

    b = mix(out, 600);
    EXPECT_TRUE(all(b, 0, 400 * 2, 0.25f)) << "the last 400 frames of the clip";
    EXPECT_TRUE(all(b, 400 * 2, b.size(), 0.0f)) << "silence after its end";
    EXPECT_FALSE(out.voice(s).active);
    EXPECT_EQ(out.active_voices(), 0);
}

TEST_F(AudioOutput, PauseHoldsTheVoiceAndResumeGoesOnFromThere) {
    SdlAudioBackend out(world, no_device());
    audio_source& s = source("sounds/half");
    s.play();
    mix(out, 300);
    s.pause();
    // The held 300 frames are silent and must not use up the clip: the position stays at 300, then
    // reaches 600 after the resume.
    std::vector<float> b = mix(out, 300);
    EXPECT_TRUE(all(b, 0, b.size(), 0.0f));
    EXPECT_TRUE(out.voice(s).paused);
    EXPECT_EQ(out.voice(s).position, 300u);
    s.resume();
    b = mix(out, 300);
    EXPECT_TRUE(all(b, 0, b.size(), 0.5f));
    EXPECT_EQ(out.voice(s).position, 600u);
    s.stop();
    // The voice is checked after another mix, so the test holds whether stop() acts at once or
    // with the next mix.
    mix(out, 10);
    EXPECT_FALSE(out.voice(s).active);
}

TEST_F(AudioOutput, GlobalPauseHoldsEveryVoiceIncludingOneShots) {
    SdlAudioBackend out(world, no_device());
    audio_source& s = source("sounds/half");
    audio_source& shot = source("sounds/stereo");
    s.play();
    shot.play_one_shot();
    mix(out, 100);
    audio.set_paused(true);
    // The one-shot has 300 frames left, so 500 frames of pause would end it if it ran on. Two
    // voices still active show that it was held.
    std::vector<float> b = mix(out, 500);
    EXPECT_TRUE(all(b, 0, b.size(), 0.0f));
    EXPECT_EQ(out.voice(s).position, 100u);
    EXPECT_EQ(out.active_voices(), 2);
    audio.set_paused(false);
    b = mix(out, 100);
    EXPECT_TRUE(all(b, 0, b.size(), 0.75f)) << "0.5 and the one-shot's 0.25 together";
}

TEST_F(AudioOutput, BackendMadeDuringAGlobalPauseStartsHeld) {
    audio.set_paused(true);
    // The pause was set before this backend existed, so it has to take over the current state and
    // not just later changes.
    SdlAudioBackend out(world, no_device());
    source("sounds/half").play();
    EXPECT_TRUE(all(mix(out, 50), 0, 100, 0.0f));
    audio.set_paused(false);
    EXPECT_TRUE(all(mix(out, 50), 0, 100, 0.5f));
}

TEST_F(AudioOutput, AdvertMuteHoldsLikeTheGlobalPause) {
    audio.set_advert_mute(true);
    SdlAudioBackend out(world, no_device());
    audio_source& s = source("sounds/half");
    s.play();
    EXPECT_TRUE(all(mix(out, 50), 0, 100, 0.0f));
    // The pause is set before the mute is lifted, so one of the two reasons to hold is in force
    // throughout.
    audio.set_paused(true);
    audio.set_advert_mute(false);
    EXPECT_TRUE(all(mix(out, 50), 0, 100, 0.0f)) << "the global pause still holds";
    audio.set_paused(false);
    EXPECT_TRUE(all(mix(out, 50), 0, 100, 0.5f));
    // Just the last 50 frames count; the 100 held ones did not advance the voice.
    EXPECT_EQ(out.voice(s).position, 50u);
}

TEST_F(AudioOutput, LoopingVoiceWrapsAround) {
    SdlAudioBackend out(world, no_device());
    audio_source& s = source("sounds/half", 1.0f, true);
    s.play();
    // Two and a half rounds of a 1000-frame clip: the voice ends at 2500 - 2000 = 500, with no gap
    // at the seams.
    std::vector<float> b = mix(out, 2500);
    EXPECT_TRUE(all(b, 0, b.size(), 0.5f));
    EXPECT_TRUE(out.voice(s).active);
    EXPECT_EQ(out.voice(s).position, 500u);
}

TEST_F(AudioOutput, OneShotsOverlapAndTheSumIsClipped) {
    SdlAudioBackend out(world, no_device());
    audio_source& s = source("sounds/half");
    s.play_one_shot();
    s.play_one_shot();
    s.play_one_shot();
    EXPECT_TRUE(all(mix(out, 100), 0, 200, 1.0f)) << "three times 0.5 is clipped to 1";
    EXPECT_EQ(out.active_voices(), 3);
    EXPECT_FALSE(out.voice(s).active) << "one-shots are not the source's own voice";
    // Stopping the source does not cut its one-shots short.
    s.stop();
    EXPECT_TRUE(all(mix(out, 100), 0, 200, 1.0f));
}

TEST_F(AudioOutput, PlayingAgainRestartsTheSourcesVoice) {
    SdlAudioBackend out(world, no_device());
    audio_source& s = source("sounds/half");
    s.play();
    mix(out, 700);
    s.play();
    // Going on would give position 800, and a second voice would raise the active count to 2.
    mix(out, 100);
    EXPECT_EQ(out.voice(s).position, 100u);
    EXPECT_EQ(out.active_voices(), 1);
}

TEST_F(AudioOutput, FollowsVolumeAndLoopChangesAndStopsDestroyedSources) {
    SdlAudioBackend out(world, no_device());
    audio_source& s = source("sounds/half", 1.0f);
    s.play();
    // Plain field writes on a playing source; the world step below is what carries them to its
    // voice.
    s.volume = 0.2f;
    s.loop = true;
    world.step(0.001);
    // 1500 frames are more than the clip has, so an unbroken 0.5 * 0.2 = 0.1 also proves the loop
    // change arrived.
    std::vector<float> b = mix(out, 1500);
    EXPECT_TRUE(all(b, 0, b.size(), 0.1f));
    EXPECT_TRUE(out.voice(s).active) << "looping now";

    s.volume = 3.0f;
    world.step(0.001);
    // An unlimited volume would give 0.5 * 3 = 1.5, clipped to 1 in the mix; 0.5 shows that the
    // volume itself was limited.
    EXPECT_TRUE(all(mix(out, 10), 0, 20, 0.5f)) << "volume is kept within 0..1";

    // From here `s` refers to a destroyed component, so the check below counts voices and does not
    // ask for this one.
    world.destroy_immediate(&s.game_object());
    world.step(0.001);
    EXPECT_TRUE(all(mix(out, 10), 0, 20, 0.0f));
    EXPECT_EQ(out.active_voices(), 0);
}

TEST_F(AudioOutput, ClipsAreConvertedToTheOutputFormat) {
    SdlAudioBackend out(world, no_device());
    // The frame counts below hold for this output rate alone, so the test stops here if it
    // differs.
    ASSERT_EQ(out.frequency(), 44100);
    audio_source& low = source("sounds/low");
    low.play();
    std::vector<float> b = mix(out, 1900);
    // The resampler rings at the clip's first edge and ripples a little; the clip keeps its level.
    EXPECT_TRUE(all(b, 200, 1800 * 2, -0.25f, 2e-3f));
    EXPECT_TRUE(out.voice(low).active) << "1000 frames at half the rate last about 2000 output frames";
    // 1900 + 300 = 2200 frames, past the end of the roughly 2000 converted ones.
    mix(out, 300);
    EXPECT_FALSE(out.voice(low).active);

    audio_source& stereo = source("sounds/stereo");
    stereo.play();
    b = mix(out, 400);
    EXPECT_TRUE(all(b, 0, b.size(), 0.25f));
}

// A mono clip is kept with its one channel and played on both; it must sound exactly as the same
// sound stored in stereo, resampled or not.
TEST_F(AudioOutput, MonoClipsPlayAsTheirStereoCopies) {
    // One rate needs resampling to 44100 Hz and the other does not, so both ways of loading are
    // compared.
    for (const int rate : {22050, 44100}) {
        std::vector<int16_t> mono, stereo;
        for (int i = 0; i < 900; ++i) {
            // Two sines give samples that keep changing, so a shifted or swapped sample shows up,
            // which a constant level would hide. The peak stays under 15000 and fits 16 bits.
            const auto v = static_cast<int16_t>(12000.0 * std::sin(i * 0.05) + 3000.0 * std::sin(i * 0.73));
            mono.push_back(v);
            stereo.push_back(v);
            stereo.push_back(v);
        }
        content->files["sounds/wave_mono.wav"] = wav_of(rate, 1, mono);
        content->files["sounds/wave_stereo.wav"] = wav_of(rate, 2, stereo);
        // Uses a new backend for each clip, so no voice of one run reaches the next, and destroys
        // the source before returning.
        auto played = [&](const char* clip) {
            SdlAudioBackend out(world, no_device());
            audio_source& s = source(clip, 0.7f);
            out.play(s, std::string(clip) + ".wav", 0, false);
            std::vector<float> b = mix(out, 2000);
            world.destroy_immediate(&s.game_object());
            return b;
        };
        const std::vector<float> from_mono = played("sounds/wave_mono");
        const std::vector<float> from_stereo = played("sounds/wave_stereo");
        ASSERT_EQ(from_mono.size(), from_stereo.size());
        int differing = 0, sounding = 0;
        for (std::size_t i = 0; i < from_mono.size(); ++i) {
            differing += from_mono[i] != from_stereo[i];
            // Guards against two silent buffers passing as equal. At 44100 Hz the 900 frames give
            // about 1800 sounding samples, above the 1500 asked for.
            sounding += from_mono[i] != 0.0f;
        }
        EXPECT_EQ(differing, 0) << "at " << rate << " Hz";
        EXPECT_GT(sounding, 1500) << "at " << rate << " Hz";
        for (std::size_t f = 0; f < from_mono.size(); f += 2) ASSERT_EQ(from_mono[f], from_mono[f + 1]);
    }
}

TEST_F(AudioOutput, UnreadableClipIsLoggedOnceAndPlaysNothing) {
    content->files["sounds/broken.wav"] = "RIFF....WAVEnot a real wave file";
    SdlAudioBackend out(world, no_device());
    audio_source& s = source("sounds/broken");
    // The same broken clip is played twice but may be logged once. A file that is absent gets a
    // different message from one that cannot be decoded.
    out.play(s, "sounds/broken.wav", 0, false);
    out.play(s, "sounds/broken.wav", 0, false);
    out.play(s, "sounds/missing.wav", 0, false);
    EXPECT_TRUE(all(mix(out, 10), 0, 20, 0.0f));
    EXPECT_EQ(out.active_voices(), 0);
    EXPECT_EQ(world.log().count_containing("cannot load clip sounds/broken.wav"), 1u);
    EXPECT_EQ(world.log().count_containing("cannot read clip sounds/missing.wav"), 1u);
}

TEST_F(AudioOutput, PlaysFromAnOffset) {
    SdlAudioBackend out(world, no_device());
    audio_source& s = source("sounds/half");
    out.play(s, "sounds/half.wav", 0.01, false);  // 441 frames in
    std::vector<float> b = mix(out, 600);
    // 1000 - 441 = 559 frames are left, then silence.
    EXPECT_TRUE(all(b, 0, 559 * 2, 0.5f));
    EXPECT_TRUE(all(b, 559 * 2, b.size(), 0.0f));
}

// With SDL's dummy driver the callback runs on SDL's audio thread in real time.
class DummyDevice : public AudioOutput {
  protected:
    void SetUp() override {
        // Must be set before a test constructs its backend, which is when the device is opened.
        // TearDown removes it so later tests in the process do not inherit it.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        AudioOutput::SetUp();
        content->files["sounds/short.wav"] = wav(44100, 1, 6615, 16384);  // 0.15 s
    }
    void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
    // Polls about every millisecond for up to three seconds. The last check after the deadline
    // catches a change made during the final sleep.
    static bool eventually(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < deadline) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    }
    // Waits until the mixer has certainly seen every call made before.
    static void settle(const SdlAudioBackend& out) {
        // Two more mixes are needed, not one: a mix already under way when the count is read may
        // have started before the caller's change, but the one after it cannot have.
        const uint64_t seen = out.mix_count();
        ASSERT_TRUE(eventually([&] { return out.mix_count() >= seen + 2; }));
    }
};

TEST_F(DummyDevice, ClipPlaysPausesResumesAndEnds) {
    SdlAudioBackend out(world);
    ASSERT_TRUE(out.device_open());
    float buffer[4];
    EXPECT_FALSE(out.render(buffer, 2)) << "the device's callback owns mixing";
    audio_source& s = source("sounds/short");
    s.play();
    ASSERT_TRUE(eventually([&] { return out.voice(s).position > 0; }));

    s.pause();
    settle(out);
    // Read after settle(), since the audio thread may still advance the voice just after pause()
    // returns.
    const uint64_t held_at = out.voice(s).position;
    settle(out);
    EXPECT_TRUE(out.voice(s).paused);
    EXPECT_EQ(out.voice(s).position, held_at);

    // The global pause comes before resume(), so the voice has no moment to run; its own paused
    // flag clears while the position stays.
    audio.set_paused(true);
    s.resume();
    settle(out);
    settle(out);
    EXPECT_EQ(out.voice(s).position, held_at) << "the global pause holds it";
    EXPECT_FALSE(out.voice(s).paused);

    audio.set_paused(false);
    ASSERT_TRUE(eventually([&] { return out.voice(s).position > held_at; }));
    ASSERT_TRUE(eventually([&] { return !out.voice(s).active; })) << "the clip ends";
    EXPECT_EQ(out.active_voices(), 0);
}

TEST_F(AudioOutput, EventSoundsPlayTheNamedClipOnceThroughTheirSource) {
    SdlAudioBackend out(world, no_device());
    // The source has another clip, full volume and looping on, so the checks can tell which
    // settings the event sound uses.
    audio_source& s = source("sounds/low", 1.0f, true);
    auto* sounds = s.game_object().add_component<event_sounds>();
    sounds->volume = 0.5f;
    sounds->play_sound("sounds/half");
    EXPECT_EQ(s.clip.path, "sounds/half");
    EXPECT_TRUE(s.audible());
    EXPECT_FALSE(s.is_playing()) << "a one-shot, not the source's own playback";
    // 0.5 from the clip times 0.5 from event_sounds gives 0.25. The second mix passes frame 1000,
    // where the source's loop flag must not restart it.
    std::vector<float> b = mix(out, 600);
    EXPECT_TRUE(all(b, 0, b.size(), 0.25f)) << "at the event sounds' volume";
    mix(out, 600);
    EXPECT_EQ(out.active_voices(), 0) << "played once: the clip is 1000 frames long";

    // An empty name or an object without a source plays nothing and breaks nothing.
    sounds->play_sound("");
    EXPECT_EQ(s.clip.path, "sounds/half");
    auto* lone = world.create_object("lone")->add_component<event_sounds>();
    lone->play_sound("sounds/half");
    EXPECT_EQ(out.active_voices(), 0);
}

TEST(AudioOutputWithoutDevice, LogsOnceAndStaysSilent) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    register_audio_components();
    auto content = std::make_shared<MemoryContent>();
    content->files["sounds/half.wav"] = wav(44100, 1, 1000, 16384);
    World world;
    world.set_content(content);
    AudioSystem audio(world);
    // The driver name matters while this constructor tries to open the device, so the variable is
    // removed straight after.
    SdlAudioBackend out(world);
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_FALSE(out.device_open());
    EXPECT_EQ(world.log().count_containing("the game stays silent"), 1u);

    auto* s = world.create_object("s")->add_component<audio_source>();
    s->clip.path = "sounds/half";
    s->play();
    EXPECT_TRUE(s->is_playing()) << "the source keeps its state without a device";
    // 0.01 s is less than the clip's 1000 / 44100 = 0.023 s, so the source still counts as
    // audible. Playing and stepping must not log the message again.
    world.step(0.01);
    EXPECT_TRUE(s->audible());
    EXPECT_EQ(world.log().count_containing("the game stays silent"), 1u);
}

}  // namespace
