/*
 * Runs a controller's layers as state machines and samples the pose they produce. Setters write
 * parameter values, and play and cross_fade leave a request on a layer. An update takes the layers
 * in order, each through its request, its clocks and clip events, and its transitions, reporting
 * to the sink as it goes. Sampling changes no state: it reads the clocks, fades and weights as
 * they stand, so it belongs after the update. State time is normalized: 1.0 is one pass through
 * the state, and the whole part counts loops.
 */
#include "engine/anim/animator_state.hpp"

#include <algorithm>
#include <cmath>

namespace engine::anim {
namespace {

// Events of a clip whose times fall in (before, after], in normalized time of the playing state.
void fire_crossed(const ClipUse& use, bool loops, double before, double after, int layer, int state,
                  EventSink& sink) {
    const auto& events = use.clip->events();
    // The interval is open at its start and closed at its end, so an event lying exactly between
    // two updates fires once. A step that stands still or runs backwards fires nothing.
    if (events.empty() || after <= before) return;
    const double length = use.clip->length();
    if (!loops) {
        // The time of a state that does not loop runs on past 1.0. With both ends clamped, a step
        // from 0.9 to 1.2 fires an event at the very end, and the next step, from 1.0 to 1.0,
        // fires nothing.
        before = std::min(before, 1.0);
        after = std::min(after, 1.0);
        for (const auto& e : events) {
            const double u = e.time / length;
            if (u > before && u <= after) sink.clip_event(layer, state, e);
        }
        return;
    }
    // A huge step still fires in order, but no more than a bounded number of loops.
    constexpr double max_loops = 64.0;
    double first = std::floor(before);
    const double last = std::floor(after);
    // Keeps the most recent loops and drops the older ones: a step from 0 to 100.5 starts at loop
    // 36, not loop 0.
    if (last - first > max_loops) first = last - max_loops;
    for (double k = first; k <= last; k += 1.0)
        for (const auto& e : events) {
            // Places the event in loop k. At 0.5 s of a 2 s clip it lies at 0.25, 1.25, 2.25 and
            // so on; a step from 0.9 to 2.1 crosses 1.25 alone.
            const double at = k + e.time / length;
            if (at > before && at <= after) sink.clip_event(layer, state, e);
        }
}

void fire_at_start(const ClipUse& use, int layer, int state, EventSink& sink) {
    for (const auto& e : use.clip->events()) {
        // Stopping at the first later event relies on the clip's events being sorted by time.
        if (e.time > 0.0f) break;
        sink.clip_event(layer, state, e);
    }
}

float clip_time(const Clip& clip, double normalized) {
    // A looping clip uses the fraction alone, so 2.25 in a 2 s clip samples at 0.5 s; any other
    // clip holds its first or last frame outside the range.
    double n = normalized;
    if (clip.loop())
        n -= std::floor(n);
    else
        n = std::clamp(n, 0.0, 1.0);
    return static_cast<float>(n * clip.length());
}

}  // namespace

void Pose::resize(size_t bones) {
    position.resize(bones, Vec3(0.0f));
    rotation.resize(bones, Quat(1, 0, 0, 0));
    written.resize(bones, 0);
}

AnimatorState::AnimatorState(std::shared_ptr<const AnimatorController> controller)
    : controller_(std::move(controller)) {
    const auto& params = controller_->parameters();
    values_.resize(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
        // All three fields are filled whatever the parameter's type; the type decides which of
        // them is read.
        values_[i].f = params[i].default_float;
        values_[i].i = params[i].default_int;
        values_[i].b = params[i].default_bool;
    }
    const auto& layers = controller_->layers();
    layers_.resize(layers.size());
    for (size_t i = 0; i < layers.size(); ++i) {
        // The default state is only noted here. The first update enters it, so that its enter
        // report reaches a sink.
        layers_[i].state = layers[i].default_state;
        layers_[i].weight = layers[i].weight;
    }
}

bool AnimatorState::type_is(int id, ParameterType t) const {
    // The range test comes first, so -1 for an unknown name is refused before it can index
    // anything. Every typed setter and getter relies on this check.
    return id >= 0 && id < static_cast<int>(values_.size()) && controller_->parameters()[id].type == t;
}

bool AnimatorState::set_float(int id, float value) {
    if (!type_is(id, ParameterType::float_)) return false;
    values_[id].f = value;
    return true;
}

bool AnimatorState::set_int(int id, int value) {
    if (!type_is(id, ParameterType::int_)) return false;
    values_[id].i = value;
    return true;
}

bool AnimatorState::set_bool(int id, bool value) {
    // A trigger is stored as a bool, so it can be set and cleared here too; set_trigger, in
    // contrast, refuses a plain bool.
    if (!type_is(id, ParameterType::bool_) && !type_is(id, ParameterType::trigger)) return false;
    values_[id].b = value;
    return true;
}

bool AnimatorState::set_trigger(int id) {
    if (!type_is(id, ParameterType::trigger)) return false;
    values_[id].b = true;
    return true;
}

bool AnimatorState::reset_trigger(int id) {
    if (!type_is(id, ParameterType::trigger)) return false;
    values_[id].b = false;
    return true;
}

float AnimatorState::get_float(int id) const {
    return type_is(id, ParameterType::float_) ? values_[id].f : 0.0f;
}
int AnimatorState::get_int(int id) const {
    return type_is(id, ParameterType::int_) ? values_[id].i : 0;
}
bool AnimatorState::get_bool(int id) const {
    return (type_is(id, ParameterType::bool_) || type_is(id, ParameterType::trigger)) && values_[id].b;
}

float AnimatorState::layer_weight(int layer) const {
    if (layer < 0 || layer >= layer_count()) return 0.0f;
    return layers_[layer].weight;
}

void AnimatorState::set_layer_weight(int layer, float weight) {
    if (layer < 0 || layer >= layer_count()) return;
    // Sampling uses the weight as a mixing factor, which has to stay between 0 and 1.
    layers_[layer].weight = std::clamp(weight, 0.0f, 1.0f);
}

bool AnimatorState::play(std::string_view state, int layer, float normalized_time) {
    return play(controller_->state_id(layer, state), layer, normalized_time);
}

bool AnimatorState::play(int state, int layer, float normalized_time) {
    if (layer < 0 || layer >= layer_count()) return false;
    if (state < 0 || state >= static_cast<int>(controller_->layers()[layer].states.size())) return false;
    LayerRun& l = layers_[layer];
    // The request waits for the next update, where a sink is at hand for the exit and enter
    // reports. A second request before then replaces the first. A negative time means that a state
    // already playing should carry on rather than restart.
    l.pending_state = state;
    l.pending_time = normalized_time;
    l.pending_fade = 0.0f;
    return true;
}

bool AnimatorState::cross_fade(std::string_view state, float duration, int layer) {
    if (!play(controller_->state_id(layer, state), layer, 0.0f)) return false;
    // Must follow the play call, which resets the fade to 0. Since the requested time is 0 and not
    // negative, cross-fading to the state already playing restarts it.
    layers_[layer].pending_fade = std::max(duration, 0.0f);
    return true;
}

const std::string& AnimatorState::current_state_name(int layer) const {
    static const std::string none;
    if (layer < 0 || layer >= layer_count()) return none;
    return controller_->layers()[layer].states[layers_[layer].state].name;
}

int AnimatorState::current_state(int layer) const {
    if (layer < 0 || layer >= layer_count()) return -1;
    return layers_[layer].state;
}

float AnimatorState::normalized_time(int layer) const {
    if (layer < 0 || layer >= layer_count()) return 0.0f;
    // Loops are included: 2.25 means a quarter of the way through the third pass.
    return static_cast<float>(layers_[layer].time);
}

bool AnimatorState::in_transition(int layer) const {
    if (layer < 0 || layer >= layer_count()) return false;
    return layers_[layer].from_state >= 0;
}

AnimatorState::Blend AnimatorState::blend_of(const StateDef& s) const {
    const int n = static_cast<int>(s.motions.size());
    // Without a second motion or a parameter to blend by, the first motion plays alone.
    if (n == 1 || s.blend_parameter < 0) return {0, 0, 0.0f};
    const float v = values_[s.blend_parameter].f;
    // Outside the thresholds the end motion plays alone. This also guarantees the search below an
    // upper neighbour whose threshold is above the value, so the division cannot be by zero.
    if (v <= s.motions.front().threshold) return {0, 0, 0.0f};
    if (v >= s.motions.back().threshold) return {n - 1, n - 1, 0.0f};
    int i = 0;
    while (i + 1 < n && s.motions[i + 1].threshold <= v) ++i;
    const float t0 = s.motions[i].threshold;
    const float t1 = s.motions[i + 1].threshold;
    // With thresholds 0, 2 and 6 and a value of 3, the pair is the second and third motions and
    // the weight of the third is (3 - 2) / (6 - 2) = 0.25. The thresholds have to be in ascending
    // order.
    return {i, i + 1, (v - t0) / (t1 - t0)};
}

float AnimatorState::state_length(const StateDef& s) const {
    const Blend bl = blend_of(s);
    const float la = controller_->clips()[s.motions[bl.a].clip].clip->length();
    const float lb = controller_->clips()[s.motions[bl.b].clip].clip->length();
    // Mixing the lengths keeps blended motions in step on one normalized clock: clips of 1.0 s and
    // 0.5 s at equal weight make a 0.75 s state.
    return la + (lb - la) * bl.wb;
}

bool AnimatorState::state_loops(const StateDef& s) const {
    // The first motion decides for the whole state, whatever the current blend is.
    return controller_->clips()[s.motions[0].clip].clip->loop();
}

// A blended state fires the events of its heavier motion only, so nothing fires twice.
const ClipUse& AnimatorState::event_clip(const StateDef& s) const {
    const Blend bl = blend_of(s);
    return controller_->clips()[s.motions[bl.wb > 0.5f ? bl.b : bl.a].clip];
}

void AnimatorState::enter(int layer_index, LayerRun& l, int state, double time, float fade, EventSink& sink) {
    const auto& states = controller_->layers()[layer_index].states;
    if (l.entered) {
        // The exit report is sent while l.state still holds the old state, and it always comes
        // before the enter report. A first entry has nothing to leave and sends none.
        sink.state_exited(layer_index, l.state);
        if (fade > 0.0f) {
            l.from_state = l.state;
            // The old state keeps its own clock, so it goes on moving while it fades out.
            l.from_time = l.time;
        } else {
            l.from_state = -1;
        }
    }
    l.fade_elapsed = 0.0f;
    l.fade_duration = fade;
    // A first entry has no state to fade from, so any fade asked for is dropped.
    if (fade <= 0.0f || !l.entered) l.from_state = -1;
    l.entered = true;
    l.state = state;
    l.time = time;
    sink.state_entered(layer_index, state);
    // Crossing tests leave out the start of their interval, so events at time zero would be missed
    // unless they fired here. Entering at an offset passes over the events before it.
    if (time == 0.0) fire_at_start(event_clip(states[state]), layer_index, state, sink);
}

void AnimatorState::advance(int layer_index, int state, double& time, float dt, EventSink& sink) const {
    const StateDef& s = controller_->layers()[layer_index].states[state];
    const double before = time;
    // Seconds become normalized time: a 0.1 s step at speed 2 in a 0.5 s state adds 0.4. The
    // length is taken afresh at each step, as the blend parameter may have changed.
    time += static_cast<double>(dt) * s.speed / state_length(s);
    fire_crossed(event_clip(s), state_loops(s), before, time, layer_index, state, sink);
}

// Every condition has to hold. An empty list holds too, so a transition can depend on its exit
// time alone.
bool AnimatorState::conditions_hold(const Transition& t) const {
    for (const Condition& c : t.conditions) {
        const Value& v = values_[c.parameter];
        const ParameterType type = controller_->parameters()[c.parameter].type;
        // Thresholds are floats, so an int parameter is converted before it is compared.
        const float x = type == ParameterType::int_ ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::greater:
                ok = x > c.threshold;
                break;
            case ConditionMode::less:
                ok = x < c.threshold;
                break;
            case ConditionMode::equals:
                ok = x == c.threshold;
                break;
            case ConditionMode::not_equal:
                ok = x != c.threshold;
                break;
            case ConditionMode::if_:
                ok = v.b;
                break;
            case ConditionMode::if_not:
                ok = !v.b;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Below 1 on a looping state the exit time comes round once a loop, and holds only in the update
// that crosses it; otherwise it holds from the moment it is reached.
bool AnimatorState::exit_time_reached(const Transition& t, const StateDef& s, double before,
                                      double after) const {
    if (!t.has_exit_time) return true;
    if (state_loops(s) && t.exit_time < 1.0f) {
        const double e = t.exit_time;
        // With exit time 0.75, a step from 1.7 to 1.8 gives floor(1.05) = 1 against floor(0.95) =
        // 0 and holds; the next step, from 1.8 to 1.9, gives 1 against 1 and does not.
        return after >= e && std::floor(after - e) > std::floor(before - e);
    }
    return after >= t.exit_time;
}

void AnimatorState::consume_triggers(const Transition& t) {
    // Only the transition actually taken uses up its triggers. One set during a fade, or while
    // another condition fails, stays set until a transition takes it or it is reset.
    for (const Condition& c : t.conditions)
        if (controller_->parameters()[c.parameter].type == ParameterType::trigger)
            values_[c.parameter].b = false;
}

void AnimatorState::update_layer(int layer_index, LayerRun& l, float dt, EventSink& sink) {
    const LayerDef& def = controller_->layers()[layer_index];

    if (l.pending_state >= 0) {
        const int target = l.pending_state;
        const double at = l.pending_time;
        const float fade = l.pending_fade;
        // Cleared before entering, so the request is acted on once.
        l.pending_state = -1;
        // The one request passed over is for the state already playing with a negative time; for
        // another state a negative time becomes 0.
        if (!(l.entered && target == l.state && at < 0.0))
            enter(layer_index, l, target, std::max(at, 0.0), fade, sink);
    }
    // Reached on the first update when no request has entered a state already; this is where the
    // default state starts.
    if (!l.entered) enter(layer_index, l, l.state, 0.0, 0.0f, sink);

    if (l.from_state >= 0) {
        // The state fading out still advances and fires its clip events, ahead of those of the new
        // state.
        advance(layer_index, l.from_state, l.from_time, dt, sink);
        l.fade_elapsed += dt;
    }
    // Kept because the exit-time test needs both ends of this step.
    const double before = l.time;
    advance(layer_index, l.state, l.time, dt, sink);
    if (l.from_state >= 0) {
        // The update that ends the fade returns as well, so transitions are tested again from the
        // next update on.
        if (l.fade_elapsed >= l.fade_duration) l.from_state = -1;
        return;  // a running cross-fade is not interrupted
    }

    const StateDef& current = def.states[l.state];
    const Transition* fired = nullptr;
    // Transitions from any state are tried before the state's own and take no account of exit
    // time. In both lists the first match wins, so their order is their priority.
    for (const Transition& t : def.any_state) {
        // Without this, a condition that stays true would restart the target state at every
        // update.
        if (!t.can_transition_to_self && t.to == l.state) continue;
        if (conditions_hold(t)) {
            fired = &t;
            break;
        }
    }
    if (!fired)
        for (const Transition& t : current.transitions)
            if (exit_time_reached(t, current, before, l.time) && conditions_hold(t)) {
                fired = &t;
                break;
            }
    if (!fired) return;
    consume_triggers(*fired);
    // The new state starts at the transition's offset and first advances in the next update.
    enter(layer_index, l, fired->to, fired->offset, fired->duration, sink);
}

void AnimatorState::update(float dt, EventSink& sink) {
    if (!enabled_ || !(dt > 0.0f)) return;
    for (int i = 0; i < layer_count(); ++i) update_layer(i, layers_[i], dt, sink);
}

// One state's motions at one moment, resolved once per sample rather than per bone.
struct AnimatorState::StateSample {
    const ClipUse* a = nullptr;
    const ClipUse* b = nullptr;
    float time_a = 0.0f;
    float time_b = 0.0f;
    float wb = 0.0f;
};

AnimatorState::StateSample AnimatorState::prepare(const StateDef& s, double time) const {
    const Blend bl = blend_of(s);
    StateSample out;
    out.a = &controller_->clips()[s.motions[bl.a].clip];
    out.time_a = clip_time(*out.a->clip, time);
    // When one motion has all the weight, b stays null and sample_state does a single lookup per
    // bone.
    if (bl.wb > 0.0f) {
        out.b = &controller_->clips()[s.motions[bl.b].clip];
        out.time_b = clip_time(*out.b->clip, time);
        out.wb = bl.wb;
    }
    return out;
}

namespace {

void sample_clip(const ClipUse& use, float t, int bone, Vec3& p, Quat& r) {
    const int track = use.bone_track[bone];
    // A clip without a track for the bone, or with an empty position or rotation curve, leaves the
    // incoming value as it was.
    if (track < 0) return;
    const BoneTrack& bt = use.clip->tracks()[track];
    if (!bt.position.empty()) p = bt.position.sample(t);
    if (!bt.rotation.empty()) r = bt.rotation.sample(t);
}

}  // namespace

void AnimatorState::sample_state(const StateSample& s, int bone, Vec3& p, Quat& r) {
    if (!s.b) {
        sample_clip(*s.a, s.time_a, bone, p, r);
        return;
    }
    // Both motions start from the same incoming pose, so a bone that only one of them animates
    // blends towards that pose.
    Vec3 pb = p;
    Quat rb = r;
    sample_clip(*s.a, s.time_a, bone, p, r);
    sample_clip(*s.b, s.time_b, bone, pb, rb);
    p = glm::mix(p, pb, s.wb);
    r = slerp_shortest(r, rb, s.wb);
}

void AnimatorState::sample(Pose& pose) const {
    const size_t bones = controller_->bones().size();
    // A pose of the wrong size is adjusted here, so any Pose may be passed in; its existing
    // entries serve as the base the layers build on.
    if (pose.position.size() != bones || pose.rotation.size() != bones || pose.written.size() != bones)
        pose.resize(bones);
    const auto& defs = controller_->layers();
    for (int li = 0; li < layer_count(); ++li) {
        const LayerRun& l = layers_[li];
        const float w = l.weight;
        // A layer without weight is skipped and does not mark its bones as written.
        if (w <= 0.0f) continue;
        const LayerDef& def = defs[li];
        const StateSample to = prepare(def.states[l.state], l.time);
        const bool fading = l.from_state >= 0 && l.fade_duration > 0.0f;
        StateSample from;
        if (fading) from = prepare(def.states[l.from_state], l.from_time);
        // The factor runs from 0, all old state, to 1, all new: 0.1 s into a 0.4 s fade gives
        // 0.25.
        const float f = fading ? std::clamp(l.fade_elapsed / l.fade_duration, 0.0f, 1.0f) : 1.0f;
        for (int b : def.bones) {
            // What the earlier layers left is this layer's base. Later layers therefore lie on
            // top, and at full weight they replace whatever their clips animate.
            const Vec3 in_p = pose.position[b];
            const Quat in_r = pose.rotation[b];
            Vec3 p = in_p;
            Quat r = in_r;
            sample_state(to, b, p, r);
            if (fading) {
                Vec3 fp = in_p;
                Quat fr = in_r;
                sample_state(from, b, fp, fr);
                p = glm::mix(fp, p, f);
                r = slerp_shortest(fr, r, f);
            }
            if (w < 1.0f) {
                // Applied after the fade, so the weight scales the layer's finished result: at
                // weight 0.25 a base of 0 and a layer value of 8 give 2.
                p = glm::mix(in_p, p, w);
                r = slerp_shortest(in_r, r, w);
            }
            pose.position[b] = p;
            pose.rotation[b] = r;
            pose.written[b] = 1;
        }
    }
}

}  // namespace engine::anim
