// 100 enemy animators stepping and sampling one frame, against evaluating the keyframes of the
// clip they mostly play with a plain loop.
#include <vector>

#include "bench/support/ratio_main.hpp"
#include "engine/anim/anim.hpp"

namespace {

using namespace engine::anim;

constexpr int characters = 100;
constexpr float frame = 1.0f / 60.0f;

// The library is built on the first call and then shared by both benchmarks.
AnimLibrary& library() {
    static AnimLibrary lib(directory_reader(HC_SOURCE_DIR "/content"));
    return lib;
}

void BM_Animators(benchmark::State& st) {
    const auto controller = library().controller("anim/enemy");
    std::vector<AnimatorState> animators;
    std::vector<Pose> poses(characters);
    EventSink sink;
    // The parameter's id is looked up once, outside the timed loop.
    const int speed = controller->parameter_id("InputVertical");
    for (int i = 0; i < characters; ++i) {
        animators.emplace_back(controller);
        // Speeds run from 0 to 1 in ten steps, so the animators do not all get the same input:
        // character 0 gets 0, character 13 gets 3/9 and character 19 gets 1.
        animators.back().set_float(speed, static_cast<float>(i % 10) / 9.0f);
        poses[i].resize(controller->bones().size());
    }
    for (auto _ : st) {
        for (int i = 0; i < characters; ++i) {
            animators[i].update(frame, sink);
            animators[i].sample(poses[i]);
        }
        // Nothing reads the poses afterwards; these two calls make the compiler treat them as
        // used, so the sampling is not optimised away.
        benchmark::DoNotOptimize(poses.data());
        benchmark::ClobberMemory();
    }
    // One item is one character for one frame, counted the same way in the baseline so the two
    // rates compare directly.
    st.SetItemsProcessed(st.iterations() * characters);
}
BENCHMARK(BM_Animators);

// The floor for the animators: each character only advances a clock and samples the tracks of one
// clip, with no controller or events.
void BM_Animators_Baseline(benchmark::State& st) {
    const auto clip = library().clip("clips/walk");
    const size_t tracks = clip->tracks().size();
    std::vector<std::vector<Vec3>> positions(characters, std::vector<Vec3>(tracks));
    std::vector<std::vector<Quat>> rotations(characters, std::vector<Quat>(tracks));
    std::vector<float> times(characters, 0.0f);
    for (auto _ : st) {
        for (int i = 0; i < characters; ++i) {
            times[i] += frame;
            // Subtracting the length, rather than resetting to zero, keeps the overshoot. One
            // subtraction is enough while the clip is longer than a frame.
            if (times[i] >= clip->length()) times[i] -= clip->length();
            for (size_t t = 0; t < tracks; ++t) {
                const BoneTrack& bt = clip->tracks()[t];
                // A bone may lack position or rotation keys; its output then keeps the value it
                // was created with.
                if (!bt.position.empty()) positions[i][t] = bt.position.sample(times[i]);
                if (!bt.rotation.empty()) rotations[i][t] = bt.rotation.sample(times[i]);
            }
        }
        benchmark::DoNotOptimize(positions.data());
        benchmark::DoNotOptimize(rotations.data());
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * characters);
}
BENCHMARK(BM_Animators_Baseline);

}  // namespace

HC_BENCH_MAIN();
