/*
 * Connects a controller's state machine to the scene. A step loads the controller if needed, binds
 * bones and behaviours once, updates the state machine while collecting what it reports, writes
 * the pose to the bone objects, and only then calls the handlers. Handlers therefore see the
 * finished pose, and a state they ask for is taken up by the next step. Setters may come before
 * the first step because they load on demand, while the const getters return neutral values until
 * something has loaded.
 */
#include "engine/anim/animator.hpp"

#include "engine/anim/animation_system.hpp"
#include "engine/anim/format_error.hpp"
#include "engine/core/registrar.hpp"

namespace engine {

namespace {

// Searches depth first and leaves the root itself out. With duplicate names the first in that
// order wins, so a match deep under an early child beats a later direct child.
GameObject* find_descendant(GameObject& root, std::string_view name) {
    for (GameObject* child : root.children()) {
        if (child->name() == name) return child;
        if (GameObject* found = find_descendant(*child, name)) return found;
    }
    return nullptr;
}

}  // namespace

// Keeps what an update reports, to be delivered once the update is over.
class animator::Collector final : public anim::EventSink {
  public:
    explicit Collector(std::vector<Happening>& out) : out_(out) {}
    void state_exited(int layer, int state) override {
        out_.push_back({Happening::Kind::exit, layer, state, nullptr});
    }
    void state_entered(int layer, int state) override {
        out_.push_back({Happening::Kind::enter, layer, state, nullptr});
    }
    void clip_event(int layer, int state, const anim::ClipEvent& e) override {
        // Keeps the address of the clip's own event, not a copy; call_event also uses that address
        // as the key of its caches.
        out_.push_back({Happening::Kind::event, layer, state, &e});
    }

  private:
    std::vector<Happening>& out_;
};

void animator::awake() {
    load();
}

// Loads the controller once, when the first of awake, a setter or a step finds it set: code that
// adds an animator sets its controller after the component exists.
bool animator::load() {
    if (state_) return true;
    if (load_tried_ || controller.empty()) return false;
    // Set before the work starts, so a failure is logged once and not retried every frame. An
    // empty controller returns earlier and does not use up the attempt.
    load_tried_ = true;
    AnimationSystem* sys = world().service<AnimationSystem>();
    if (!sys) {
        world().log().error("animator on " + game_object().path() +
                            ": the animation module is not installed");
        return false;
    }
    try {
        state_.emplace(sys->library().controller(controller.path));
        if (!avatar.empty()) humanoid_ = sys->library().rig(avatar.path)->humanoid_map();
    } catch (const anim::FormatError& e) {
        // The controller may already be in place when the rig fails to parse. Dropping it keeps
        // the rule that a set state_ means the whole load succeeded.
        state_.reset();
        world().log().error("animator on " + game_object().path() + ": " + e.what());
        return false;
    }
    // Room for a usual step's reports, so that the list seldom has to grow during an update.
    happenings_.reserve(16);
    return true;
}

std::string animator::bone_object_name(const std::string& bone) const {
    // A humanoid bone takes the object name from the map; a bone the map leaves out, or one that
    // is not humanoid, is looked up under its own name.
    if (const auto human = anim::human_bone_from_name(bone)) {
        const std::string& mapped = humanoid_.object_name(*human);
        if (!mapped.empty()) return mapped;
    }
    return bone;
}

// Bones and behaviours are looked up once, on the first step, when the whole hierarchy exists.
void animator::bind() {
    bound_ = true;
    const anim::AnimatorController& c = state_->controller();
    const size_t n = c.bones().size();
    bones_.assign(n, ObjectRef());
    // The arrays stay parallel to the controller's bones. A bone without an object keeps an empty
    // reference and the default rest values, and apply_pose passes over it.
    rest_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        if (GameObject* o = find_descendant(game_object(), bone_object_name(c.bones()[i]))) {
            bones_[i] = ObjectRef(o);
            // The rest pose is whatever the objects hold at the first step, before the animator
            // has moved them. Binding later would record animated values as rest.
            rest_.position[i] = o->local_position();
            rest_.rotation[i] = o->local_rotation();
        }
    }
    // Gives the working pose its full size, so sampling has no need to resize it.
    pose_ = rest_;

    behaviours_.assign(c.layers().size(), {});
    for (size_t l = 0; l < c.layers().size(); ++l) {
        const auto& states = c.layers()[l].states;
        behaviours_[l].assign(states.size(), {});
        for (size_t s = 0; s < states.size(); ++s)
            for (const std::string& name : states[s].behaviours) {
                const TypeInfo* t = Registry::instance().find(name);
                if (!t) {
                    world().log().error(c.file() + ": state \"" + states[s].name +
                                        "\" names an unknown behaviour \"" + name + "\"");
                    // An unknown behaviour costs only itself: the state still plays, and its other
                    // behaviours are still bound.
                    continue;
                }
                BehaviourOps ops;
                ops.type = t;
                // Behaviours take the state's name, or nothing.
                ops.enter = t->find_operation("on_state_enter", ArgKind::string);
                // The form that takes the state's name is preferred; the one without an argument
                // is tried only when the first is absent. Either callback may stay null, and
                // call_behaviours then skips it.
                if (!ops.enter) ops.enter = t->find_operation("on_state_enter", ArgKind::none);
                ops.exit = t->find_operation("on_state_exit", ArgKind::string);
                if (!ops.exit) ops.exit = t->find_operation("on_state_exit", ArgKind::none);
                behaviours_[l][s].push_back(ops);
            }
    }
}

void animator::advance(float dt) {
    if (!load()) return;
    if (!bound_) bind();
    // The list is emptied but keeps its storage, so the same buffer serves step after step.
    happenings_.clear();
    Collector collector(happenings_);
    state_->update(dt, collector);
    // The pose goes out before any delivery, so a handler that reads a bone finds this step's
    // position and not the last one's.
    apply_pose();
    for (size_t i = 0; i < happenings_.size(); ++i) {
        // A handler may switch this animator or its object off: it then fires nothing more.
        if (destroyed() || !is_active_and_enabled()) break;
        deliver(happenings_[i]);
    }
}

void animator::apply_pose() {
    for (size_t i = 0; i < bones_.size(); ++i) {
        // Each step starts again from rest because a layer of partial weight mixes with what is
        // already in the pose. With rest 0, a clip value of 10 and weight 0.5 the result stays 5;
        // starting from the previous result it would creep to 7.5 and on towards 10.
        pose_.position[i] = rest_.position[i];
        pose_.rotation[i] = rest_.rotation[i];
        pose_.written[i] = 0;
    }
    state_->sample(pose_);
    // One batch: a bone's move flags the bones below it once, not once per bone above them.
    const uint32_t batch = GameObject::next_transform_batch();
    for (size_t i = 0; i < bones_.size(); ++i) {
        // Bones that no active layer wrote are left alone, so other code can move them.
        if (!pose_.written[i]) continue;
        if (GameObject* o = bones_[i].get()) o->set_local_pose(pose_.position[i], pose_.rotation[i], batch);
    }
}

void animator::deliver(const Happening& h) {
    if (h.kind == Happening::Kind::event)
        call_event(*h.event);
    else
        call_behaviours(h);
}

void animator::call_behaviours(const Happening& h) {
    const auto& list = behaviours_[h.layer][h.state];
    if (list.empty()) return;
    // The name is made into an argument once and shared by all the behaviours of the state.
    const Arg name = Arg::from_string(state_->controller().layers()[h.layer].states[h.state].name);
    const auto& components = game_object().components();
    for (const BehaviourOps& b : list) {
        const OperationInfo* op = h.kind == Happening::Kind::enter ? b.enter : b.exit;
        if (!op) continue;
        for (size_t i = 0; i < components.size(); ++i) {
            Component* c = components[i];
            // The type must match exactly, so a component of a derived type is not told. If the
            // object carries several components of the type, each one is called.
            if (!c->destroyed() && &c->type() == b.type) op->call(*c, name);
        }
    }
}

void animator::call_event(const anim::ClipEvent& e) {
    // The event's value is prepared in two forms, as a bare argument and inside a record, because
    // a handler may accept either. For an event without a value the argument keeps its default
    // kind.
    Arg arg;
    AnimationEvent record;
    record.function_name = e.function;
    switch (e.arg_kind) {
        case anim::EventArgKind::none:
            break;
        case anim::EventArgKind::int_:
            arg = Arg::from_int(e.int_value);
            record.int_parameter = e.int_value;
            break;
        case anim::EventArgKind::float_:
            arg = Arg::from_float(e.float_value);
            record.float_parameter = e.float_value;
            break;
        case anim::EventArgKind::string:
            arg = Arg::from_string(e.string_value);
            record.string_parameter = e.string_value;
            break;
        case anim::EventArgKind::object: {
            ObjectRef& target = event_objects_[&e];
            // The object is searched for by name once per event and then remembered. An empty
            // reference is looked up again the next time the event fires, so a target that appears
            // late is still found.
            if (!target) target = ObjectRef(world().find(e.string_value));
            arg = Arg::from_object(target);
            record.object_reference = target;
            break;
        }
    }
    // Built after the switch, since the record must already carry the parameter.
    const Arg as_record = Arg::from_event(record);
    const auto& components = game_object().components();
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i];
        if (c->destroyed()) continue;
        const TypeInfo* t = &c->type();
        // The cache starts with null and keeps it when the type has no such operation, so a miss
        // is also looked up only once per event and type.
        auto [it, fresh] = event_ops_.try_emplace({&e, t}, nullptr);
        if (fresh) {
            it->second = t->find_operation(e.function, arg.kind);
            // A handler that takes the plain value is preferred; one that takes the whole record
            // is the fallback.
            if (!it->second) it->second = t->find_operation(e.function, ArgKind::animation_event);
        }
        const OperationInfo* op = it->second;
        if (!op) continue;
        op->call(*c, op->arg == ArgKind::animation_event ? as_record : arg);
        // The handler just called may have destroyed or disabled this animator, in which case the
        // remaining components are not told.
        if (destroyed() || !is_active_and_enabled()) return;
    }
}

int animator::parameter_id(std::string_view name) {
    // Loading here lets a caller fetch ids before the first step. The result is -1 both for an
    // unknown name and for a controller that did not load, and the setters ignore that id.
    return load() ? state_->parameter_id(name) : -1;
}
void animator::set_float(int id, float value) {
    if (load()) state_->set_float(id, value);
}
void animator::set_int(int id, int value) {
    if (load()) state_->set_int(id, value);
}
void animator::set_bool(int id, bool value) {
    if (load()) state_->set_bool(id, value);
}
void animator::set_trigger(int id) {
    if (load()) state_->set_trigger(id);
}
void animator::reset_trigger(int id) {
    if (load()) state_->reset_trigger(id);
}
float animator::get_float(int id) const {
    return state_ ? state_->get_float(id) : 0.0f;
}
int animator::get_int(int id) const {
    return state_ ? state_->get_int(id) : 0;
}
bool animator::get_bool(int id) const {
    return state_ && state_->get_bool(id);
}

int animator::layer_index(std::string_view name) const {
    return state_ ? state_->controller().layer_id(name) : -1;
}
float animator::layer_weight(int layer) const {
    return state_ ? state_->layer_weight(layer) : 0.0f;
}
void animator::set_layer_weight(int layer, float weight) {
    if (load()) state_->set_layer_weight(layer, weight);
}

void animator::play(std::string_view state, int layer, float normalized_time) {
    // A successful call only records the request; the next step enters the state. An index outside
    // the layers fails in the same way as an unknown name and gives the same warning.
    if (load() && !state_->play(state, layer, normalized_time))
        world().log().warning("animator on " + game_object().path() + ": no state \"" + std::string(state) +
                              "\" in layer " + std::to_string(layer));
}

void animator::cross_fade(std::string_view state, float duration, int layer) {
    if (load() && !state_->cross_fade(state, duration, layer))
        world().log().warning("animator on " + game_object().path() + ": no state \"" + std::string(state) +
                              "\" in layer " + std::to_string(layer));
}

const std::string& animator::current_state_name(int layer) const {
    // The function returns a reference, so the empty answer needs storage that outlives the call.
    static const std::string none;
    return state_ ? state_->current_state_name(layer) : none;
}

float animator::normalized_time(int layer) const {
    return state_ ? state_->normalized_time(layer) : 0.0f;
}
bool animator::in_transition(int layer) const {
    return state_ && state_->in_transition(layer);
}

GameObject* animator::bone(anim::HumanBone b) {
    ObjectRef& cached = human_bones_[static_cast<size_t>(b)];
    if (GameObject* o = cached.get()) return o;
    const std::string& name = humanoid_.object_name(b);
    if (name.empty()) return nullptr;
    GameObject* found = find_descendant(game_object(), name);
    // A failed search stores an empty reference, so the next call searches again and can find a
    // bone object added in the meantime.
    cached = ObjectRef(found);
    return found;
}

void register_animator() {
    // The three operations go through wrappers taking a single string, because a pointer to play
    // would lose its default arguments and the trigger setters are overloaded.
    register_component<animator>("animator")
        .HC_FIELD(controller)
        .HC_FIELD(root_motion)
        .HC_FIELD(avatar)
        .op("play", &animator::play_state)
        .op("set_trigger", &animator::trigger)
        .op("reset_trigger", &animator::untrigger);
}

}  // namespace engine
