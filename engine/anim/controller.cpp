/*
 * Builds an immutable AnimatorController from JSON and answers name lookups on it.
 * AnimatorController::parse creates the object and hands its vectors to a ControllerParser, which
 * appends to them directly. Names in the JSON become indices as they are read, so the order
 * matters: parameters first, then the layers, and bone tables last, once the clips used by the
 * layers have been loaded. The lookups at the end scan those same vectors and return -1 for a name
 * they do not find.
 */
#include "engine/anim/controller.hpp"

#include <algorithm>

#include "engine/anim/json_reader.hpp"

namespace engine::anim {
namespace {

using detail::Json;
using detail::JsonReader;

const char* type_name(ParameterType t) {
    switch (t) {
        case ParameterType::float_:
            return "float";
        case ParameterType::int_:
            return "int";
        case ParameterType::bool_:
            return "bool";
        case ParameterType::trigger:
            return "trigger";
    }
    return "?";
}

// Carries what the reading steps share. Call parameters before layer, layer once for each layer in
// order, and finish_layers once at the end. It writes through references into vectors the caller
// owns, so those must outlive it.
class ControllerParser {
  public:
    ControllerParser(JsonReader& r, AnimatorController::ClipSource clips, std::vector<Parameter>& params,
                     std::vector<ClipUse>& clip_uses, std::vector<std::string>& bones)
        : r_(r), clip_source_(std::move(clips)), params_(params), clips_(clip_uses), bones_(bones) {}

    void parameters(const Json& list) {
        r_.array(list);
        for (size_t i = 0; i < list.size(); ++i) {
            auto s = r_.at(i);
            const Json& p = list[i];
            r_.expect_object(p, {"name", "type", "default"});
            Parameter param;
            {
                auto sn = r_.at("name");
                param.name = r_.string(r_.member(p, "name"));
                if (param.name.empty()) r_.fail("empty parameter name");
                // Only earlier parameters are in params_ here. Names must be unique because
                // conditions and blends find a parameter by name and keep its index.
                if (find_parameter(param.name) >= 0) r_.fail("second parameter named \"" + param.name + "\"");
            }
            {
                auto st = r_.at("type");
                const std::string t = r_.string(r_.member(p, "type"));
                if (t == "float")
                    param.type = ParameterType::float_;
                else if (t == "int")
                    param.type = ParameterType::int_;
                else if (t == "bool")
                    param.type = ParameterType::bool_;
                else if (t == "trigger")
                    param.type = ParameterType::trigger;
                else
                    r_.fail("unknown parameter type \"" + t + "\" (float, int, bool, trigger)");
            }
            // The type has to be known by now, as it decides which default field is filled and how
            // the JSON value is read.
            if (const Json* d = r_.find(p, "default")) {
                auto sd = r_.at("default");
                switch (param.type) {
                    case ParameterType::float_:
                        param.default_float = r_.number(*d);
                        break;
                    case ParameterType::int_:
                        param.default_int = r_.integer(*d);
                        break;
                    case ParameterType::bool_:
                        param.default_bool = r_.boolean(*d);
                        break;
                    case ParameterType::trigger:
                        r_.fail("a trigger has no default");
                }
            }
            params_.push_back(std::move(param));
        }
    }

    // Reads one layer. States come before default_state and any_state, since both refer to states
    // by name and state_index can find only those already in layer.states.
    LayerDef layer(const Json& l, bool is_base) {
        r_.expect_object(l, {"name", "weight", "default_state", "bones", "states", "any_state"});
        LayerDef layer;
        {
            auto s = r_.at("name");
            layer.name = r_.string(r_.member(l, "name"));
            if (layer.name.empty()) r_.fail("empty layer name");
        }
        // Without an explicit weight the first layer counts fully and later layers start at 0, so
        // they have no influence until a weight is set.
        layer.weight = r_.number_or(l, "weight", is_base ? 1.0f : 0.0f);
        if (layer.weight < 0.0f || layer.weight > 1.0f) {
            auto s = r_.at("weight");
            r_.fail("weight must be within 0..1");
        }

        const Json& states = r_.member(l, "states");
        {
            auto s = r_.at("states");
            r_.array(states);
            if (states.empty()) r_.fail("a layer needs at least one state");
            // Names first, so transitions may point forward.
            for (size_t i = 0; i < states.size(); ++i) {
                auto si = r_.at(i);
                // This pass reads only the name, so it checks the record kind itself; the full
                // list of allowed keys is checked in state() during the second pass.
                if (!states[i].is_object())
                    r_.fail(std::string("expected a record, got ") + JsonReader::kind(states[i]));
                auto sn = r_.at("name");
                StateDef st;
                st.name = r_.string(r_.member(states[i], "name"));
                if (st.name.empty()) r_.fail("empty state name");
                for (const auto& other : layer.states)
                    if (other.name == st.name) r_.fail("second state named \"" + st.name + "\"");
                layer.states.push_back(std::move(st));
            }
            for (size_t i = 0; i < states.size(); ++i) {
                auto si = r_.at(i);
                // state() gets a reference to an element of the layer it also receives. That holds
                // because this second pass adds no states; growing layer.states here would leave
                // the reference dangling.
                state(states[i], layer, layer.states[i]);
            }
        }

        if (const Json* d = r_.find(l, "default_state")) {
            auto s = r_.at("default_state");
            layer.default_state = state_index(layer, r_.string(*d));
        }
        if (const Json* any = r_.find(l, "any_state")) {
            auto s = r_.at("any_state");
            // Any-state transitions share the parser of ordinary ones; the last argument switches
            // the rules that differ.
            transitions(*any, layer, layer.any_state, true);
        }

        std::vector<std::string> mask;
        const Json* b = r_.find(l, "bones");
        if (b) {
            auto s = r_.at("bones");
            r_.array(*b);
            for (size_t i = 0; i < b->size(); ++i) {
                auto sb = r_.at(i);
                mask.push_back(r_.string((*b)[i]));
            }
        }
        // Both vectors get an entry for each layer, even one without a mask, so that finish_layers
        // can index them by layer. The flag separates a missing "bones" key, which keeps every
        // animated bone, from an empty list, which keeps none.
        layer_masks_.push_back(std::move(mask));
        layer_has_mask_.push_back(b != nullptr);
        return layer;
    }

    // Bone tables are complete only once every clip is known, so masks are applied at the end.
    void finish_layers(std::vector<LayerDef>& layers) {
        // For each clip, bone_track maps a bone index to the clip's track for it, or -1. With
        // bones hips, spine, arm and a clip whose tracks are arm, hips, the table becomes 1, -1,
        // 0. bone_index adds nothing here, because clip_index has already registered the bones of
        // each clip; a table sized earlier could be too short for bones found in later clips.
        for (auto& use : clips_) {
            use.bone_track.assign(bones_.size(), -1);
            const auto& tracks = use.clip->tracks();
            for (size_t t = 0; t < tracks.size(); ++t)
                use.bone_track[bone_index(tracks[t].bone)] = static_cast<int>(t);
        }
        for (size_t li = 0; li < layers.size(); ++li) {
            // Marks the bones that at least one motion of the layer's states has a track for.
            // Clips used only by other layers do not count.
            std::vector<char> used(bones_.size(), 0);
            for (const auto& st : layers[li].states)
                for (const auto& m : st.motions)
                    for (size_t b = 0; b < bones_.size(); ++b)
                        if (clips_[m.clip].bone_track[b] >= 0) used[b] = 1;
            if (layer_has_mask_[li]) {
                std::vector<char> in_mask(bones_.size(), 0);
                for (const auto& name : layer_masks_[li]) {
                    const auto it = std::find(bones_.begin(), bones_.end(), name);
                    // A mask name that no clip animates is passed over without an error, because
                    // bones_ holds only bones that have tracks.
                    if (it != bones_.end()) in_mask[it - bones_.begin()] = 1;
                }
                // The mask can only narrow the set: if the clips animate bones 0, 1 and 3 and the
                // mask names 1 and 2, only bone 1 remains.
                for (size_t b = 0; b < bones_.size(); ++b) used[b] = used[b] && in_mask[b];
            }
            // Walking the flags in index order leaves the layer's bones ascending and free of
            // duplicates, however the mask was written.
            for (size_t b = 0; b < bones_.size(); ++b)
                if (used[b]) layers[li].bones.push_back(static_cast<int>(b));
        }
    }

  private:
    int find_parameter(std::string_view name) const {
        for (size_t i = 0; i < params_.size(); ++i)
            if (params_[i].name == name) return static_cast<int>(i);
        return -1;
    }

    // Has no return after the failure, so it depends on fail not coming back.
    int state_index(const LayerDef& layer, const std::string& name) {
        for (size_t i = 0; i < layer.states.size(); ++i)
            if (layer.states[i].name == name) return static_cast<int>(i);
        r_.fail("no state named \"" + name + "\" in layer \"" + layer.name + "\"");
    }

    // Finds a bone or appends it. Entries are never moved or removed, so an index given out
    // earlier stays valid while later clips add bones.
    int bone_index(const std::string& name) {
        const auto it = std::find(bones_.begin(), bones_.end(), name);
        if (it != bones_.end()) return static_cast<int>(it - bones_.begin());
        bones_.push_back(name);
        return static_cast<int>(bones_.size()) - 1;
    }

    // Loads a clip the first time its name occurs and returns the same index afterwards, so states
    // that share a clip share one ClipUse. Bones are numbered in the order their tracks turn up,
    // beginning with the first clip used.
    int clip_index(const std::string& name) {
        for (size_t i = 0; i < clip_names_.size(); ++i)
            if (clip_names_[i] == name) return static_cast<int>(i);
        // A source that is not set ends in the same error as a source that returns no clip.
        auto clip = clip_source_ ? clip_source_(name) : nullptr;
        if (!clip) r_.fail("no clip \"" + name + "\"");
        for (const auto& t : clip->tracks()) bone_index(t.bone);
        clip_names_.push_back(name);
        // The bone table stays empty until finish_layers, when the final number of bones is known.
        clips_.push_back(ClipUse{std::move(clip), {}});
        return static_cast<int>(clips_.size()) - 1;
    }

    void state(const Json& s, LayerDef& layer, StateDef& st) {
        r_.expect_object(s, {"name", "clip", "blend", "speed", "transitions", "behaviours"});
        const Json* clip = r_.find(s, "clip");
        const Json* blend = r_.find(s, "blend");
        // Comparing the two tests for equality catches both bad cases at once: neither key given,
        // or both.
        if ((clip != nullptr) == (blend != nullptr)) r_.fail("a state has either \"clip\" or \"blend\"");
        if (clip) {
            auto sc = r_.at("clip");
            // A plain clip is stored as a single motion, so later code can walk motions for either
            // kind of state. The threshold of 0 is just a filler.
            st.motions.push_back(Motion{clip_index(r_.string(*clip)), 0.0f});
        } else {
            auto sb = r_.at("blend");
            r_.expect_object(*blend, {"parameter", "motions"});
            {
                auto sp = r_.at("parameter");
                const std::string name = r_.string(r_.member(*blend, "parameter"));
                st.blend_parameter = find_parameter(name);
                if (st.blend_parameter < 0) r_.fail("no parameter named \"" + name + "\"");
                // Blending compares the parameter with float thresholds, so int, bool and trigger
                // parameters are turned away here.
                if (params_[st.blend_parameter].type != ParameterType::float_)
                    r_.fail("a blend parameter must be a float, \"" + name + "\" is " +
                            type_name(params_[st.blend_parameter].type));
            }
            auto sm = r_.at("motions");
            const Json& motions = r_.array(r_.member(*blend, "motions"));
            if (motions.empty()) r_.fail("a blend needs at least one motion");
            for (size_t i = 0; i < motions.size(); ++i) {
                auto si = r_.at(i);
                r_.expect_object(motions[i], {"clip", "threshold"});
                Motion m;
                {
                    auto sc = r_.at("clip");
                    m.clip = clip_index(r_.string(r_.member(motions[i], "clip")));
                }
                // Named apart from st, which is still the state being filled a few lines below.
                auto st2 = r_.at("threshold");
                m.threshold = r_.number(r_.member(motions[i], "threshold"));
                // Each threshold must be strictly above the one before. 0, 0.5, 1 passes, while 0,
                // 0.5, 0.5 fails at the third motion, so neighbouring motions never have a gap of
                // zero between them.
                if (!st.motions.empty() && m.threshold <= st.motions.back().threshold)
                    r_.fail("thresholds must rise");
                st.motions.push_back(m);
            }
        }
        st.speed = r_.number_or(s, "speed", 1.0f);
        // Zero is accepted; only values below it are refused.
        if (st.speed < 0.0f) {
            auto sp = r_.at("speed");
            r_.fail("speed must not be negative");
        }
        if (const Json* b = r_.find(s, "behaviours")) {
            auto sb = r_.at("behaviours");
            r_.array(*b);
            for (size_t i = 0; i < b->size(); ++i) {
                auto si = r_.at(i);
                st.behaviours.push_back(r_.string((*b)[i]));
                if (st.behaviours.back().empty()) r_.fail("empty behaviour name");
            }
        }
        if (const Json* t = r_.find(s, "transitions")) {
            auto stt = r_.at("transitions");
            transitions(*t, layer, st.transitions, false);
        }
    }

    // Appends the transitions of one state, or of the whole layer when any_state is true. Targets
    // are turned into indices within the same layer, so a transition cannot lead into another one.
    void transitions(const Json& list, const LayerDef& layer, std::vector<Transition>& out, bool any_state) {
        r_.array(list);
        for (size_t i = 0; i < list.size(); ++i) {
            auto si = r_.at(i);
            const Json& t = list[i];
            if (any_state)
                r_.expect_object(
                    t, {"to", "conditions", "exit_time", "duration", "offset", "can_transition_to_self"});
            else
                r_.expect_object(t, {"to", "conditions", "exit_time", "duration", "offset"});
            Transition tr;
            {
                auto st = r_.at("to");
                tr.to = state_index(layer, r_.string(r_.member(t, "to")));
            }
            if (const Json* e = r_.find(t, "exit_time")) {
                auto se = r_.at("exit_time");
                // exit_time is on the any-state key list above so that it gets this specific
                // message.
                if (any_state) r_.fail("any-state transitions have no exit time");
                tr.has_exit_time = true;
                tr.exit_time = r_.number(*e);
                // There is no upper limit, so 1.75 passes.
                if (tr.exit_time < 0.0f) r_.fail("exit time must not be negative");
            }
            tr.duration = r_.number_or(t, "duration", 0.1f);
            if (tr.duration < 0.0f) {
                auto sd = r_.at("duration");
                r_.fail("duration must not be negative");
            }
            tr.offset = r_.number_or(t, "offset", 0.0f);
            // The range is half open: 0 and 0.99 pass, 1 does not.
            if (tr.offset < 0.0f || tr.offset >= 1.0f) {
                auto so = r_.at("offset");
                r_.fail("offset must be within 0..1");
            }
            tr.can_transition_to_self = r_.boolean_or(t, "can_transition_to_self", false);
            if (const Json* c = r_.find(t, "conditions")) {
                auto sc = r_.at("conditions");
                conditions(*c, tr.conditions);
            }
            // Checked after both parts are read, because either one is enough. An empty conditions
            // list counts as having none, and a transition with neither would have nothing to wait
            // for.
            if (tr.conditions.empty() && !tr.has_exit_time)
                r_.fail("a transition needs conditions or an exit time");
            out.push_back(std::move(tr));
        }
    }

    void conditions(const Json& list, std::vector<Condition>& out) {
        r_.array(list);
        for (size_t i = 0; i < list.size(); ++i) {
            auto si = r_.at(i);
            const Json& c = list[i];
            r_.expect_object(c, {"parameter", "mode", "threshold"});
            Condition cond;
            {
                auto sp = r_.at("parameter");
                const std::string name = r_.string(r_.member(c, "parameter"));
                cond.parameter = find_parameter(name);
                if (cond.parameter < 0) r_.fail("no parameter named \"" + name + "\"");
            }
            // The parameter's type governs both checks below: which modes fit and whether a
            // threshold belongs.
            const ParameterType type = params_[cond.parameter].type;
            std::string mode;
            {
                auto sm = r_.at("mode");
                mode = r_.string(r_.member(c, "mode"));
                if (mode == "greater")
                    cond.mode = ConditionMode::greater;
                else if (mode == "less")
                    cond.mode = ConditionMode::less;
                else if (mode == "equals")
                    cond.mode = ConditionMode::equals;
                else if (mode == "not_equal")
                    cond.mode = ConditionMode::not_equal;
                else if (mode == "if")
                    cond.mode = ConditionMode::if_;
                else if (mode == "if_not")
                    cond.mode = ConditionMode::if_not;
                else
                    r_.fail("unknown mode \"" + mode + "\" (greater, less, equals, not_equal, if, if_not)");

                // Floats take only greater and less, ints also the two equality modes, bools if
                // and if_not, and triggers only if. So "equals" on a float is refused even though
                // the mode itself is known. The lambda runs at once, which lets ok be const; its
                // final return covers a value outside the enum.
                const bool ok = [&] {
                    switch (type) {
                        case ParameterType::float_:
                            return cond.mode == ConditionMode::greater || cond.mode == ConditionMode::less;
                        case ParameterType::int_:
                            return cond.mode == ConditionMode::greater || cond.mode == ConditionMode::less ||
                                   cond.mode == ConditionMode::equals ||
                                   cond.mode == ConditionMode::not_equal;
                        case ParameterType::bool_:
                            return cond.mode == ConditionMode::if_ || cond.mode == ConditionMode::if_not;
                        case ParameterType::trigger:
                            return cond.mode == ConditionMode::if_;
                    }
                    return false;
                }();
                if (!ok)
                    r_.fail("mode \"" + mode + "\" does not apply to a " + type_name(type) + " parameter");
            }
            const bool needs_threshold = type == ParameterType::float_ || type == ParameterType::int_;
            const Json* th = r_.find(c, "threshold");
            // Called only for the error about the missing key; the result is dropped.
            if (needs_threshold && !th) r_.member(c, "threshold");
            if (!needs_threshold && th) {
                auto st = r_.at("threshold");
                r_.fail("a " + std::string(type_name(type)) + " condition takes no threshold");
            }
            if (th) {
                auto st = r_.at("threshold");
                // An int threshold is read as an integer and then converted, since Condition keeps
                // one float threshold for both types.
                cond.threshold =
                    type == ParameterType::int_ ? static_cast<float>(r_.integer(*th)) : r_.number(*th);
            }
            out.push_back(cond);
        }
    }

    // The reader and the three vectors below belong to the caller; the clip source and the tables
    // after them are the parser's own.
    JsonReader& r_;
    AnimatorController::ClipSource clip_source_;
    std::vector<Parameter>& params_;
    std::vector<ClipUse>& clips_;
    std::vector<std::string>& bones_;
    // Runs parallel to clips_: clip_index pushes to both together, so an index into one fits the
    // other. This requires clips_ to be empty when the parser is made.
    std::vector<std::string> clip_names_;
    // Mask names as written, one list for each layer, held back until the bone list is complete.
    std::vector<std::vector<std::string>> layer_masks_;
    std::vector<bool> layer_has_mask_;
};

}  // namespace

// Fills a mutable object and returns it as a pointer to const, so the result can be shared but not
// changed through it. If an error is thrown on the way, the half-built controller is released and
// the caller never receives it.
std::shared_ptr<const AnimatorController> AnimatorController::parse(std::string_view json_text,
                                                                    std::string file,
                                                                    const ClipSource& clips) {
    auto c = std::make_shared<AnimatorController>();
    // Must copy the name before the next line moves it into the reader.
    c->file_ = file;
    JsonReader r(std::move(file));
    const Json root = r.parse(json_text);
    r.expect_format(root, "animator_controller");
    r.expect_object(root, {"format", "parameters", "layers"});
    ControllerParser p(r, clips, c->parameters_, c->clips_, c->bones_);
    // Parameters are optional, but they have to be read before the layers: blends and conditions
    // look them up at once and fail on a name not yet in the list.
    if (const Json* params = r.find(root, "parameters")) {
        auto s = r.at("parameters");
        p.parameters(*params);
    }
    {
        auto s = r.at("layers");
        const Json& layers = r.array(r.member(root, "layers"));
        if (layers.empty()) r.fail("a controller needs at least one layer");
        for (size_t i = 0; i < layers.size(); ++i) {
            auto si = r.at(i);
            // The first layer in the file is the base layer, which affects only its default
            // weight.
            LayerDef l = p.layer(layers[i], i == 0);
            for (const auto& other : c->layers_)
                if (other.name == l.name) {
                    auto sn = r.at("name");
                    r.fail("second layer named \"" + l.name + "\"");
                }
            c->layers_.push_back(std::move(l));
        }
    }
    // Runs after the last layer because any layer may bring in new clips and bones, and each bone
    // table spans all of them.
    p.finish_layers(c->layers_);
    return c;
}

// The id is the position in the parameter list. The search is linear, so code that needs a
// parameter often can look its id up once and keep it.
int AnimatorController::parameter_id(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::layer_id(std::string_view name) const {
    for (size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i].name == name) return static_cast<int>(i);
    return -1;
}

// An index outside the layers gives -1, the same answer as an unknown name, so a failed layer_id
// can be passed straight in.
int AnimatorController::state_id(int layer, std::string_view name) const {
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return -1;
    const auto& states = layers_[layer].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Knows only bones that some clip of this controller has a track for; other bones of a skeleton
// give -1.
int AnimatorController::bone_id(std::string_view name) const {
    for (size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i] == name) return static_cast<int>(i);
    return -1;
}

}  // namespace engine::anim
