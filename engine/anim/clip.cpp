/*
 * Turns the JSON text of an animation clip into a Clip and evaluates its keyframe channels at a
 * given time. Clip::parse checks and reads the fields in turn, fills a BoneTrack for each listed
 * bone and sorts the events by time before it returns the finished object by value. Sampling keeps
 * no state: a channel's sample holds the end values outside its keys, finds the two keys around t
 * through key_before and blends between them. It relies on times being in ascending order and on
 * values having an entry for each time.
 */
#include "engine/anim/clip.hpp"

#include <algorithm>

#include "engine/anim/json_reader.hpp"
#include "engine/anim/keyframes.hpp"

namespace engine::anim {

namespace {

// Index of the last key at or before t, for t inside the keys' span.
size_t key_before(const std::vector<float>& times, float t) {
    // upper_bound finds the first key later than t, so the key before it is the last one at or
    // before t. With keys at 0, 0.5 and 1, t = 0.5 gives 2 - 1 = 1. A t before the first key would
    // make the unsigned result wrap around.
    auto it = std::upper_bound(times.begin(), times.end(), t);
    return static_cast<size_t>(it - times.begin()) - 1;
}

}  // namespace

Vec3 Vec3Channel::sample(float t) const {
    if (times.empty()) return Vec3(0.0f);
    // Past these two checks t lies strictly between the first and last key, so both i and i + 1
    // below are valid indices.
    if (t <= times.front()) return values.front();
    if (t >= times.back()) return values.back();
    const size_t i = key_before(times, t);
    const float span = times[i + 1] - times[i];
    // Keys at 0.5 and 1.5 with t = 0.75 give 0.25 / 1 = 0.25. The test on span keeps the division
    // away from zero.
    const float f = span > 0.0f ? (t - times[i]) / span : 1.0f;
    return glm::mix(values[i], values[i + 1], f);
}

Quat QuatChannel::sample(float t) const {
    // An empty channel gives the identity rotation, w first.
    if (times.empty()) return Quat(1, 0, 0, 0);
    if (t <= times.front()) return values.front();
    if (t >= times.back()) return values.back();
    const size_t i = key_before(times, t);
    const float span = times[i + 1] - times[i];
    const float f = span > 0.0f ? (t - times[i]) / span : 1.0f;
    return slerp_shortest(values[i], values[i + 1], f);
}

Clip Clip::parse(std::string_view json_text, std::string file, std::string name) {
    detail::JsonReader r(std::move(file));
    const detail::Json root = r.parse(json_text);
    r.expect_format(root, "animation_clip");
    r.expect_object(root, {"format", "length", "loop", "tracks", "events"});

    Clip clip;
    clip.name_ = std::move(name);
    {
        auto s = r.at("length");
        clip.length_ = r.number(r.member(root, "length"));
        if (clip.length_ <= 0.0f) r.fail("length must be greater than 0");
    }
    clip.loop_ = r.boolean_or(root, "loop", false);

    if (const detail::Json* tracks = r.find(root, "tracks")) {
        auto s = r.at("tracks");
        r.array(*tracks);
        for (size_t i = 0; i < tracks->size(); ++i) {
            auto si = r.at(i);
            const detail::Json& t = (*tracks)[i];
            r.expect_object(t, {"bone", "position", "rotation"});
            BoneTrack track;
            {
                auto sb = r.at("bone");
                track.bone = r.string(r.member(t, "bone"));
                if (track.bone.empty()) r.fail("empty bone name");
                // The current track is pushed only at the end of the loop body, so this lookup
                // sees just the earlier ones.
                if (clip.track_index(track.bone) >= 0) r.fail("second track for bone \"" + track.bone + "\"");
            }
            if (const detail::Json* p = r.find(t, "position")) {
                auto sp = r.at("position");
                detail::read_vec3_keys(r, *p, clip.length_, track.position);
            }
            if (const detail::Json* q = r.find(t, "rotation")) {
                auto sq = r.at("rotation");
                detail::read_rotation_keys(r, *q, clip.length_, track.rotation);
            }
            if (track.position.empty() && track.rotation.empty()) r.fail("track has no keys");
            clip.tracks_.push_back(std::move(track));
        }
    }

    if (const detail::Json* events = r.find(root, "events")) {
        auto s = r.at("events");
        r.array(*events);
        for (size_t i = 0; i < events->size(); ++i) {
            auto si = r.at(i);
            const detail::Json& e = (*events)[i];
            r.expect_object(e, {"time", "function", "int", "float", "string", "object"});
            ClipEvent ev;
            {
                auto st = r.at("time");
                ev.time = r.number(r.member(e, "time"));
                // Both ends are allowed, so an event may sit exactly at the clip's length.
                if (ev.time < 0.0f || ev.time > clip.length_) r.fail("time outside the clip's length");
            }
            {
                auto sf = r.at("function");
                ev.function = r.string(r.member(e, "function"));
                if (ev.function.empty()) r.fail("empty function name");
            }
            // Counting the arguments, instead of stopping at the first, lets an event with two
            // kinds be refused below; otherwise the last one read would decide arg_kind.
            int args = 0;
            if (const detail::Json* a = r.find(e, "int")) {
                auto sa = r.at("int");
                ev.arg_kind = EventArgKind::int_;
                ev.int_value = r.integer(*a);
                ++args;
            }
            if (const detail::Json* a = r.find(e, "float")) {
                auto sa = r.at("float");
                ev.arg_kind = EventArgKind::float_;
                ev.float_value = r.number(*a);
                ++args;
            }
            if (const detail::Json* a = r.find(e, "string")) {
                auto sa = r.at("string");
                ev.arg_kind = EventArgKind::string;
                ev.string_value = r.string(*a);
                ++args;
            }
            if (const detail::Json* a = r.find(e, "object")) {
                auto sa = r.at("object");
                ev.arg_kind = EventArgKind::object;
                ev.string_value = r.string(*a);
                // The empty test must come first, since front() on an empty string is undefined.
                if (ev.string_value.empty() || ev.string_value.front() != '/')
                    r.fail("an object path starts with /");
                ++args;
            }
            if (args > 1) r.fail("an event takes at most one of int, float, string, object");
            clip.events_.push_back(std::move(ev));
        }
        // Events at 0.8, 0.2 and 0.2 end up with the two at 0.2 first, in the order they were
        // written; a plain sort could swap them.
        std::stable_sort(clip.events_.begin(), clip.events_.end(),
                         [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    }
    return clip;
}

int Clip::track_index(std::string_view bone) const {
    for (size_t i = 0; i < tracks_.size(); ++i)
        if (tracks_[i].bone == bone) return static_cast<int>(i);
    return -1;
}

}  // namespace engine::anim
