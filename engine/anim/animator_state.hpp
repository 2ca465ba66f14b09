#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/controller.hpp"

namespace engine::anim {

// What an update reports, in the order it happens. Layer and state are indices into the controller.
class EventSink {
  public:
    virtual ~EventSink() = default;
    virtual void state_exited(int /*layer*/, int /*state*/) {}
    virtual void state_entered(int /*layer*/, int /*state*/) {}
    virtual void clip_event(int /*layer*/, int /*state*/, const ClipEvent& /*event*/) {}
};

// Bone values indexed like AnimatorController::bones(). The caller fills position and rotation
// with the pose to animate over (the rest pose, say); sampling overwrites the bones the layers
// animate and marks them in `written`.
struct Pose {
    std::vector<Vec3> position;
    std::vector<Quat> rotation;
    std::vector<std::uint8_t> written;
    void resize(size_t bones);
};

// One animator's run of a shared controller: parameter values, each layer's current state, time and
// cross-fade, and the layer weights.
class AnimatorState {
  public:
    explicit AnimatorState(std::shared_ptr<const AnimatorController> controller);

    const AnimatorController& controller() const { return *controller_; }
    const std::shared_ptr<const AnimatorController>& controller_ptr() const { return controller_; }

    // Disabled, the machine holds its state and pose and reports nothing; parameters still change.
    bool enabled() const { return enabled_; }
    void set_enabled(bool on) { enabled_ = on; }

    int parameter_id(std::string_view name) const { return controller_->parameter_id(name); }

    // Setters return false, changing nothing, for an unknown id or a parameter of another type.
    // set_bool also sets or clears a trigger.
    bool set_float(int id, float value);
    bool set_int(int id, int value);
    bool set_bool(int id, bool value);
    bool set_trigger(int id);
    bool reset_trigger(int id);
    float get_float(int id) const;
    int get_int(int id) const;
    // A bool's value, or whether a trigger is set and not yet consumed.
    bool get_bool(int id) const;

    bool set_float(std::string_view name, float value) { return set_float(parameter_id(name), value); }
    bool set_int(std::string_view name, int value) { return set_int(parameter_id(name), value); }
    bool set_bool(std::string_view name, bool value) { return set_bool(parameter_id(name), value); }
    bool set_trigger(std::string_view name) { return set_trigger(parameter_id(name)); }
    bool reset_trigger(std::string_view name) { return reset_trigger(parameter_id(name)); }
    float get_float(std::string_view name) const { return get_float(parameter_id(name)); }
    int get_int(std::string_view name) const { return get_int(parameter_id(name)); }
    bool get_bool(std::string_view name) const { return get_bool(parameter_id(name)); }

    int layer_count() const { return static_cast<int>(layers_.size()); }
    float layer_weight(int layer) const;
    void set_layer_weight(int layer, float weight);  // clamped to 0..1

    // Switches the layer to a state at the next update, without a fade. With no time given, a
    // state that is already playing goes on undisturbed; with a time it restarts there.
    // Returns false for an unknown state or layer.
    bool play(std::string_view state, int layer = 0, float normalized_time = -1.0f);
    bool play(int state, int layer, float normalized_time = -1.0f);
    // As play, fading from the current pose over `duration` seconds.
    bool cross_fade(std::string_view state, float duration, int layer = 0);

    // The state the layer plays (the destination while it fades). Empty for an unknown layer.
    const std::string& current_state_name(int layer = 0) const;
    int current_state(int layer = 0) const;
    // Unbounded: 2.25 is a quarter into the third loop.
    float normalized_time(int layer = 0) const;
    bool in_transition(int layer = 0) const;

    // Advances every layer by dt seconds: a pending play, then time (with the clip events it
    // crosses), then at most one transition per layer. dt <= 0 changes nothing.
    void update(float dt, EventSink& sink);

    void sample(Pose& pose) const;

  private:
    struct Value {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct LayerRun {
        int state = 0;
        double time = 0.0;  // normalized
        int from_state = -1;
        double from_time = 0.0;
        float fade_elapsed = 0.0f;
        float fade_duration = 0.0f;
        float weight = 1.0f;
        bool entered = false;
        int pending_state = -1;
        double pending_time = -1.0;
        float pending_fade = 0.0f;
    };
    struct Blend {
        int a = 0;
        int b = 0;
        float wb = 0.0f;
    };

    bool type_is(int id, ParameterType t) const;
    Blend blend_of(const StateDef& s) const;
    float state_length(const StateDef& s) const;
    bool state_loops(const StateDef& s) const;
    const ClipUse& event_clip(const StateDef& s) const;

    void enter(int layer_index, LayerRun& l, int state, double time, float fade, EventSink& sink);
    void advance(int layer_index, int state, double& time, float dt, EventSink& sink) const;
    bool conditions_hold(const Transition& t) const;
    bool exit_time_reached(const Transition& t, const StateDef& s, double before, double after) const;
    void consume_triggers(const Transition& t);
    void update_layer(int layer_index, LayerRun& l, float dt, EventSink& sink);

    struct StateSample;
    StateSample prepare(const StateDef& s, double time) const;
    static void sample_state(const StateSample& s, int bone, Vec3& p, Quat& r);

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<Value> values_;
    std::vector<LayerRun> layers_;
    bool enabled_ = true;
};

}  // namespace engine::anim
