/*
 * Parses a timeline file into activation, transform, signal and audio data plus one sorted list of
 * marks. Activation edges, signals and audio cues add marks, which hold a time, a kind and an
 * index into the list for that kind; transform tracks add none, since their keys carry their own
 * times. Marks are collected across the tracks and sorted at the end, so the list rises in time
 * whatever the order of the tracks.
 */
#include "engine/anim/timeline.hpp"

#include <algorithm>

#include "engine/anim/json_reader.hpp"
#include "engine/anim/keyframes.hpp"

namespace engine::anim {
namespace {

using detail::Json;
using detail::JsonReader;

// Carries the file position beside the mark so that marks at one time can be put in file order;
// the position is dropped after sorting.
struct PendingMark {
    TimelineMark mark;
    size_t track;  // file order of the track, then of the item in it
    size_t item;
};

// Steps into the key before looking it up, so a missing, mistyped or malformed path is reported at
// the same place.
std::string read_path(JsonReader& r, const Json& obj, std::string_view key) {
    auto s = r.at(key);
    std::string p = r.string(r.member(obj, key));
    if (p.empty() || p.front() != '/') r.fail("an object path starts with /");
    return p;
}

// Both ends are allowed, so a signal may sit at 0 or exactly at the duration.
float read_time(JsonReader& r, const Json& obj, std::string_view key, float duration) {
    auto s = r.at(key);
    const float t = r.number(r.member(obj, key));
    if (t < 0.0f || t > duration) r.fail("time outside 0.." + std::to_string(duration));
    return t;
}

SignalArg read_arg(JsonReader& r, const Json& a) {
    SignalArg arg;
    if (a.is_null()) return arg;
    // Integers must be tested before numbers, because is_number is true for both: 2 becomes int_,
    // 2.0 becomes float_.
    if (a.is_number_integer()) {
        arg.kind = SignalArg::Kind::int_;
        arg.int_value = r.integer(a);
    } else if (a.is_number()) {
        arg.kind = SignalArg::Kind::float_;
        arg.float_value = r.number(a);
    } else if (a.is_string()) {
        arg.kind = SignalArg::Kind::string;
        arg.string_value = a.get<std::string>();
    } else if (a.is_boolean()) {
        arg.kind = SignalArg::Kind::bool_;
        arg.bool_value = a.get<bool>();
    } else if (a.is_object()) {
        r.expect_object(a, {"ref"});
        arg.kind = SignalArg::Kind::object;
        arg.string_value = read_path(r, a, "ref");
    } else {
        r.fail(std::string("expected int, float, string, bool or {\"ref\": PATH}, got ") +
               JsonReader::kind(a));
    }
    return arg;
}

}  // namespace

// Intervals are half-open: [1, 3] is active at 1 and not at 3. With [1, 2] and [2, 4], time 2
// belongs to the second, so the object stays active across the join.
bool ActivationTrack::active_at(float t) const {
    for (const auto& [on, off] : intervals)
        if (t >= on && t < off) return true;
    return false;
}

std::shared_ptr<const Timeline> Timeline::parse(std::string_view json_text, std::string file) {
    auto tl = std::make_shared<Timeline>();
    tl->file_ = file;
    JsonReader r(std::move(file));
    const Json root = r.parse(json_text);
    r.expect_format(root, "timeline");
    r.expect_object(root, {"format", "duration", "tracks"});
    {
        // The duration is read first because later time checks and the choice of activation marks
        // depend on it.
        auto s = r.at("duration");
        tl->duration_ = r.number(r.member(root, "duration"));
        if (tl->duration_ <= 0.0f) r.fail("duration must be greater than 0");
    }
    const float duration = tl->duration_;

    std::vector<PendingMark> marks;
    auto s = r.at("tracks");
    const Json& tracks = r.array(r.member(root, "tracks"));
    for (size_t ti = 0; ti < tracks.size(); ++ti) {
        auto st = r.at(ti);
        const Json& t = tracks[ti];
        // Checked here because expect_object cannot run until the type is known, and member would
        // report a non-object as a missing type.
        if (!t.is_object()) r.fail(std::string("expected a record, got ") + JsonReader::kind(t));
        std::string type;
        {
            auto sk = r.at("type");
            type = r.string(r.member(t, "type"));
        }
        if (type == "activation") {
            r.expect_object(t, {"type", "target", "intervals"});
            ActivationTrack a;
            a.target = read_path(r, t, "target");
            auto si = r.at("intervals");
            const Json& iv = r.array(r.member(t, "intervals"));
            for (size_t k = 0; k < iv.size(); ++k) {
                auto sk = r.at(k);
                if (!iv[k].is_array() || iv[k].size() != 2) r.fail("expected [on, off]");
                float on, off;
                {
                    auto s0 = r.at(size_t{0});
                    on = r.number(iv[k][0]);
                }
                {
                    auto s1 = r.at(size_t{1});
                    off = r.number(iv[k][1]);
                }
                // off has no upper limit: an interval may run past the duration, and then its end
                // gives no mark.
                if (on < 0.0f || off <= on) r.fail("an interval needs 0 <= on < off");
                if (!a.intervals.empty() && on < a.intervals.back().second)
                    r.fail("intervals must rise without overlap");
                a.intervals.emplace_back(on, off);
            }
            const int index = static_cast<int>(tl->activations_.size());
            // Start k has item 2k and end k has 2k + 1, so item order follows time order within
            // the track.
            for (size_t k = 0; k < a.intervals.size(); ++k) {
                const auto [on, off] = a.intervals[k];
                // An interval that starts where the previous one ended does not blink off.
                const bool joins = k > 0 && a.intervals[k - 1].second == on;
                // A start at 0 gets no mark, since active_at is already true there. With duration
                // 5 and intervals [0, 1], [1, 2], [4, 6], the marks are switch_off at 2 and
                // switch_on at 4: the join at 1 is skipped and 6 lies past the end.
                if (on > 0.0f && on <= duration && !joins)
                    marks.push_back({{on, TimelineMark::Kind::switch_on, index}, ti, 2 * k});
                const bool joined = k + 1 < a.intervals.size() && a.intervals[k + 1].first == off;
                if (off <= duration && !joined)
                    marks.push_back({{off, TimelineMark::Kind::switch_off, index}, ti, 2 * k + 1});
            }
            tl->activations_.push_back(std::move(a));
        } else if (type == "transform") {
            r.expect_object(t, {"type", "target", "position", "rotation"});
            TransformTrack tt;
            tt.target = read_path(r, t, "target");
            if (const Json* p = r.find(t, "position")) {
                auto sp = r.at("position");
                detail::read_vec3_keys(r, *p, duration, tt.position);
            }
            if (const Json* q = r.find(t, "rotation")) {
                auto sq = r.at("rotation");
                detail::read_rotation_keys(r, *q, duration, tt.rotation);
            }
            // The key readers refuse empty arrays, so this catches a track with neither member.
            if (tt.position.empty() && tt.rotation.empty()) r.fail("track has no keys");
            tl->transforms_.push_back(std::move(tt));
        } else if (type == "signal") {
            r.expect_object(t, {"type", "signals"});
            auto ss = r.at("signals");
            const Json& list = r.array(r.member(t, "signals"));
            for (size_t k = 0; k < list.size(); ++k) {
                auto sk = r.at(k);
                r.expect_object(list[k], {"time", "bindings"});
                Signal sig;
                sig.time = read_time(r, list[k], "time", duration);
                auto sb = r.at("bindings");
                const Json& bindings = r.array(r.member(list[k], "bindings"));
                for (size_t b = 0; b < bindings.size(); ++b) {
                    auto sbb = r.at(b);
                    const Json& bj = bindings[b];
                    r.expect_object(bj, {"target", "component", "operation", "arg"});
                    SignalBinding binding;
                    binding.target = read_path(r, bj, "target");
                    {
                        auto sc = r.at("component");
                        binding.component = r.string(r.member(bj, "component"));
                        if (binding.component.empty()) r.fail("empty component type");
                    }
                    {
                        auto so = r.at("operation");
                        binding.operation = r.string(r.member(bj, "operation"));
                        if (binding.operation.empty()) r.fail("empty operation name");
                    }
                    // Leaving arg out gives the same default SignalArg as writing null.
                    if (const Json* a = r.find(bj, "arg")) {
                        auto sa = r.at("arg");
                        binding.arg = read_arg(r, *a);
                    }
                    sig.bindings.push_back(std::move(binding));
                }
                // The index counts signals over all tracks, while k restarts in each track and
                // serves the sort.
                const int index = static_cast<int>(tl->signals_.size());
                marks.push_back({{sig.time, TimelineMark::Kind::signal, index}, ti, k});
                tl->signals_.push_back(std::move(sig));
            }
        } else if (type == "audio") {
            r.expect_object(t, {"type", "target", "cues"});
            // Read once and copied into each cue, because cues_ is one flat list over all audio
            // tracks. A bad target fails even when there are no cues.
            const std::string target = read_path(r, t, "target");
            auto sc = r.at("cues");
            const Json& list = r.array(r.member(t, "cues"));
            for (size_t k = 0; k < list.size(); ++k) {
                auto sk = r.at(k);
                r.expect_object(list[k], {"time", "clip"});
                AudioCue cue;
                cue.target = target;
                cue.time = read_time(r, list[k], "time", duration);
                cue.clip = r.string_or(list[k], "clip", "");
                const int index = static_cast<int>(tl->cues_.size());
                marks.push_back({{cue.time, TimelineMark::Kind::cue, index}, ti, k});
                tl->cues_.push_back(std::move(cue));
            }
        } else {
            // The step for type was closed after reading, so it is pushed again for the path.
            auto sk = r.at("type");
            r.fail("unknown track type \"" + type + "\" (activation, transform, signal, audio)");
        }
    }
    // Marks at one time keep file order: if both are at time 2, item 3 of track 0 comes before
    // item 0 of track 1.
    std::stable_sort(marks.begin(), marks.end(), [](const PendingMark& a, const PendingMark& b) {
        if (a.mark.time != b.mark.time) return a.mark.time < b.mark.time;
        if (a.track != b.track) return a.track < b.track;
        return a.item < b.item;
    });
    for (const auto& m : marks) tl->marks_.push_back(m.mark);
    return tl;
}

}  // namespace engine::anim
