#pragma once
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_state.hpp"
#include "engine/anim/humanoid.hpp"
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"

namespace engine {

struct OperationInfo;

// Plays a controller on its object's bones: the child objects named like the controller's bones
// (humanoid bones through `avatar`'s bone map when one is given, their conventional names
// otherwise). Clip events call the operation of their name on every component of this object
// that has one; a state's behaviours are components of this object whose types the state names,
// told through their operations `on_state_enter` and `on_state_exit` (no argument, or the state's
// name). Disabled, it holds its pose and fires nothing.
class animator : public Component {
  public:
    AssetRef controller;
    // Whether the character's locomotion takes its movement from the animation; states switch it
    // through their behaviours. The animator itself only keeps the switch.
    bool root_motion = false;
    AssetRef avatar;

    void awake();

    // False until a controller is loaded; a missing or malformed one is reported in the log once.
    bool ready() { return load(); }
    const anim::AnimatorState* state() const { return state_ ? &*state_ : nullptr; }

    // -1 for an unknown name. Per-frame callers look ids up once and use the id setters.
    int parameter_id(std::string_view name);
    void set_float(int id, float value);
    void set_int(int id, int value);
    void set_bool(int id, bool value);
    void set_trigger(int id);
    void reset_trigger(int id);
    float get_float(int id) const;
    int get_int(int id) const;
    bool get_bool(int id) const;
    void set_float(std::string_view name, float value) { set_float(parameter_id(name), value); }
    void set_int(std::string_view name, int value) { set_int(parameter_id(name), value); }
    void set_bool(std::string_view name, bool value) { set_bool(parameter_id(name), value); }
    void set_trigger(std::string_view name) { set_trigger(parameter_id(name)); }
    void reset_trigger(std::string_view name) { reset_trigger(parameter_id(name)); }
    float get_float(std::string_view name) { return get_float(parameter_id(name)); }
    int get_int(std::string_view name) { return get_int(parameter_id(name)); }
    bool get_bool(std::string_view name) { return get_bool(parameter_id(name)); }

    int layer_index(std::string_view name) const;
    float layer_weight(int layer) const;
    void set_layer_weight(int layer, float weight);

    void play(std::string_view state, int layer = 0, float normalized_time = -1.0f);
    void cross_fade(std::string_view state, float duration, int layer = 0);
    // Empty while no controller is loaded.
    const std::string& current_state_name(int layer = 0) const;
    float normalized_time(int layer = 0) const;
    bool in_transition(int layer = 0) const;

    // The object carrying a humanoid bone, if the character has it.
    GameObject* bone(anim::HumanBone bone);

    // One animation step: called by the animation system with the game delta.
    void advance(float dt);

    // The operations scene bindings can name.
    void play_state(std::string name) { play(name); }
    void trigger(std::string name) { set_trigger(name); }
    void untrigger(std::string name) { reset_trigger(name); }

  private:
    class Collector;
    struct Happening {
        enum class Kind { exit, enter, event } kind;
        int layer;
        int state;
        const anim::ClipEvent* event;
    };
    struct BehaviourOps {
        const TypeInfo* type = nullptr;
        const OperationInfo* enter = nullptr;
        const OperationInfo* exit = nullptr;
    };

    bool load();
    void bind();
    std::string bone_object_name(const std::string& bone) const;
    void deliver(const Happening& h);
    void call_behaviours(const Happening& h);
    void call_event(const anim::ClipEvent& e);
    void apply_pose();

    std::optional<anim::AnimatorState> state_;
    bool load_tried_ = false;
    bool bound_ = false;
    anim::HumanoidMap humanoid_ = anim::HumanoidMap::conventional();
    std::vector<ObjectRef> bones_;  // per controller bone
    anim::Pose pose_;
    anim::Pose rest_;
    std::vector<Happening> happenings_;
    // Per layer, per state: the behaviours' types and their callbacks.
    std::vector<std::vector<std::vector<BehaviourOps>>> behaviours_;
    std::map<std::pair<const anim::ClipEvent*, const TypeInfo*>, const OperationInfo*> event_ops_;
    std::map<const anim::ClipEvent*, ObjectRef> event_objects_;
    std::array<ObjectRef, anim::human_bone_count> human_bones_;
};

void register_animator();

}  // namespace engine
