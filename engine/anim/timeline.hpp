#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/clip.hpp"

namespace engine::anim {

// The argument a signal passes, as a scene event writes it: a literal or an object reference.
struct SignalArg {
    enum class Kind : std::uint8_t { none, int_, float_, string, bool_, object };
    Kind kind = Kind::none;
    int int_value = 0;
    float float_value = 0.0f;
    bool bool_value = false;
    std::string string_value;  // the string, or the object path
};

// One call a signal makes: an operation of a component type on the object at a path.
struct SignalBinding {
    std::string target;
    std::string component;
    std::string operation;
    SignalArg arg;
};

// Keeps an object on during its intervals [on, off) and off outside them.
struct ActivationTrack {
    std::string target;
    std::vector<std::pair<float, float>> intervals;  // rising, not overlapping
    bool active_at(float t) const;
};

struct TransformTrack {
    std::string target;
    Vec3Channel position;
    QuatChannel rotation;
};

struct Signal {
    float time = 0.0f;
    std::vector<SignalBinding> bindings;
};

// Plays a sound on the audio source of the target object; `clip` names the sound, empty for the
// source's own clip.
struct AudioCue {
    float time = 0.0f;
    std::string target;
    std::string clip;
};

// Something that happens at one time of the timeline, in the order updates report them.
struct TimelineMark {
    enum class Kind : std::uint8_t { switch_on, switch_off, signal, cue };
    float time = 0.0f;
    Kind kind = Kind::signal;
    int index = 0;  // activation track, signal or cue
};

class Timeline {
  public:
    // Throws FormatError naming `file`, the JSON path and the reason.
    static std::shared_ptr<const Timeline> parse(std::string_view json_text, std::string file);

    const std::string& file() const { return file_; }
    float duration() const { return duration_; }
    const std::vector<ActivationTrack>& activations() const { return activations_; }
    const std::vector<TransformTrack>& transforms() const { return transforms_; }
    const std::vector<Signal>& signals() const { return signals_; }
    const std::vector<AudioCue>& cues() const { return cues_; }
    // Every signal, cue and activation edge after time 0, by time; ties keep file order.
    const std::vector<TimelineMark>& marks() const { return marks_; }

  private:
    std::string file_;
    float duration_ = 0.0f;
    std::vector<ActivationTrack> activations_;
    std::vector<TransformTrack> transforms_;
    std::vector<Signal> signals_;
    std::vector<AudioCue> cues_;
    std::vector<TimelineMark> marks_;
};

}  // namespace engine::anim
