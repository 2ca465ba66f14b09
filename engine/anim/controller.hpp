#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/clip.hpp"

namespace engine::anim {

enum class ParameterType : std::uint8_t { float_, int_, bool_, trigger };

struct Parameter {
    std::string name;
    ParameterType type = ParameterType::float_;
    float default_float = 0.0f;
    int default_int = 0;
    bool default_bool = false;
};

enum class ConditionMode : std::uint8_t { greater, less, equals, not_equal, if_, if_not };

struct Condition {
    int parameter = -1;
    ConditionMode mode = ConditionMode::if_;
    float threshold = 0.0f;
};

struct Transition {
    int to = -1;  // state index within the layer
    std::vector<Condition> conditions;
    bool has_exit_time = false;
    float exit_time = 0.0f;               // normalized time of the source state
    float duration = 0.1f;                // cross-fade, seconds
    float offset = 0.0f;                  // normalized time the destination starts at
    bool can_transition_to_self = false;  // any-state transitions only
};

// One clip of a state; a blended state has several, placed along its blend parameter.
struct Motion {
    int clip = -1;  // index into AnimatorController::clips()
    float threshold = 0.0f;
};

struct StateDef {
    std::string name;
    std::vector<Motion> motions;
    int blend_parameter = -1;  // set when the state blends its motions by a float parameter
    float speed = 1.0f;
    std::vector<Transition> transitions;
    // Component types on the animator's object that hear this state's enter and exit.
    std::vector<std::string> behaviours;
};

struct LayerDef {
    std::string name;
    float weight = 1.0f;
    int default_state = 0;
    std::vector<StateDef> states;
    std::vector<Transition> any_state;
    // The controller bones this layer writes, rising: those its clips animate, within its mask.
    std::vector<int> bones;
};

// A clip as the controller uses it, with its tracks matched to the controller's bone table.
struct ClipUse {
    std::shared_ptr<const Clip> clip;
    std::vector<int> bone_track;  // per controller bone: the clip's track index, or -1
};

// A parsed state machine: immutable and shared by every animator that plays it. Names are
// resolved to indices here, once.
class AnimatorController {
  public:
    // Finds a clip by the name a state gives ("clips/idle"); returns null when there is none. It may
    // throw FormatError for a malformed clip file.
    using ClipSource = std::function<std::shared_ptr<const Clip>(std::string_view name)>;

    // Throws FormatError naming `file`, the JSON path and the reason.
    static std::shared_ptr<const AnimatorController> parse(std::string_view json_text, std::string file,
                                                           const ClipSource& clips);

    const std::string& file() const { return file_; }
    const std::vector<Parameter>& parameters() const { return parameters_; }
    const std::vector<LayerDef>& layers() const { return layers_; }
    const std::vector<ClipUse>& clips() const { return clips_; }
    // Every bone any clip animates, in order of first appearance.
    const std::vector<std::string>& bones() const { return bones_; }

    // -1 when the name is unknown.
    int parameter_id(std::string_view name) const;
    int layer_id(std::string_view name) const;
    int state_id(int layer, std::string_view name) const;
    int bone_id(std::string_view name) const;

  private:
    std::string file_;
    std::vector<Parameter> parameters_;
    std::vector<LayerDef> layers_;
    std::vector<ClipUse> clips_;
    std::vector<std::string> bones_;
};

}  // namespace engine::anim
