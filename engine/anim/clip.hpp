#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/math.hpp"

namespace engine::anim {

// Keyframes of one value over time. Before the first key the first value holds, after the last the
// last; between keys positions interpolate linearly and rotations spherically.
struct Vec3Channel {
    std::vector<float> times;
    std::vector<Vec3> values;
    bool empty() const { return times.empty(); }
    Vec3 sample(float t) const;
};

struct QuatChannel {
    std::vector<float> times;
    std::vector<Quat> values;
    bool empty() const { return times.empty(); }
    Quat sample(float t) const;
};

struct BoneTrack {
    std::string bone;
    Vec3Channel position;
    QuatChannel rotation;
};

enum class EventArgKind : std::uint8_t { none, int_, float_, string, object };

// A call by name at a time of a clip, with at most one argument. An object argument is a path the
// engine resolves against the scene.
struct ClipEvent {
    float time = 0.0f;
    std::string function;
    EventArgKind arg_kind = EventArgKind::none;
    int int_value = 0;
    float float_value = 0.0f;
    std::string string_value;  // the string, or the object path
};

class Clip {
  public:
    // Throws FormatError naming `file` and the JSON path.
    static Clip parse(std::string_view json_text, std::string file, std::string name);

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    bool loop() const { return loop_; }
    const std::vector<BoneTrack>& tracks() const { return tracks_; }
    // Sorted by time; events at the same time keep their file order.
    const std::vector<ClipEvent>& events() const { return events_; }
    int track_index(std::string_view bone) const;

  private:
    std::string name_;
    float length_ = 1.0f;
    bool loop_ = false;
    std::vector<BoneTrack> tracks_;
    std::vector<ClipEvent> events_;
};

}  // namespace engine::anim
