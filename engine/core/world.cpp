/*
 * Runs the game world: it owns the objects, components, routines and delayed calls, and step()
 * drives them through one frame in a fixed order. Objects and components sit in numbered slots
 * whose generation grows on release, so an old handle resolves to null. Activation marks objects
 * live, then wakes, enables and queues their components, and run_start_steps() enters those in the
 * step lists. Destruction flags and unlinks the dead but parks their memory; compact() frees it at
 * the end of the frame or in clear(), so pointers held by running loops stay readable until then.
 */
#include "engine/core/world.hpp"

#include <algorithm>

namespace engine {

namespace {
// Waits and delayed calls are often given as floats (0.2f is 0.2000000030): a microsecond of slack
// lets them end on the frame where the clock reaches the value that was meant.
constexpr double time_epsilon = 1e-6;
// With a fixed step of 0.02 s, a frame of 0.5 s runs 10 steps, which is 0.2 s, and the other 0.3 s
// is dropped.
constexpr int max_fixed_steps_per_frame = 10;
}  // namespace

World::World(uint64_t seed) : random_(seed), platform_(log_) {
    log_.set_frame_source([this] { return time_.frame(); });
    content_ = std::make_shared<DirectoryContent>(".");
    object_slots_.emplace_back();  // slot 0 is never used, so a zero handle is always empty
    component_slots_.emplace_back();
}

World::~World() {
    clear();
    // Services may hold objects of their own; they go before the storage they point into.
    owned_services_.clear();
}

void World::clear() {
    // Destroy steps may add or remove roots, so the loop walks a copy. The sweep of roots_ below
    // reads destroyed_, so it must come before compact() frees the objects.
    std::vector<GameObject*> roots = roots_;
    for (GameObject* r : roots) destroy_object_now(*r, false);
    std::erase_if(roots_, [](GameObject* r) { return r->destroyed_; });
    // A child routine's frame goes with its parent's, so only owned entries are destroyed; doing
    // both would free the child twice.
    for (auto& r : routines_)
        if (r.owned && r.handle) r.handle.destroy();
    routines_.clear();
    delayed_.clear();
    destroy_requests_.clear();
    component_destroy_requests_.clear();
    compact();
}

void World::add_system(Phase phase, System* system, int order) {
    auto& list = systems_[static_cast<int>(phase)];
    list.push_back({system, order, system_seq_++});
    std::stable_sort(list.begin(), list.end(), [](const SystemEntry& a, const SystemEntry& b) {
        return a.order != b.order ? a.order < b.order : a.seq < b.seq;
    });
}

void World::remove_system(System* system) {
    for (auto& list : systems_)
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const SystemEntry& e) { return e.system == system; }),
                   list.end());
}

void World::run_phase(Phase p) {
    auto& list = systems_[static_cast<int>(p)];
    for (std::size_t i = 0; i < list.size(); ++i) list[i].system->run(*this, p);
}

GameObject* World::instantiate(std::string_view template_name, Vec3 position, Quat rotation,
                               GameObject* parent) {
    if (!spawner_) {
        log_.error("cannot instantiate \"" + std::string(template_name) + "\": no template loader");
        return nullptr;
    }
    return spawner_->spawn(template_name, position, rotation, parent);
}

ComponentStorage& World::storage(const TypeInfo& type) {
    if (storages_.size() <= type.id) storages_.resize(type.id + 1);
    auto& s = storages_[type.id];
    if (!s) s = type.make_storage();
    return *s;
}

const std::vector<Component*>& World::components_of(const TypeInfo& type) {
    return storage(type).live;
}

GameObject* World::object_at(SlotId id) const {
    // A handle resolves only while its generation matches the slot's. If slot 7 is at generation 3
    // when its object is destroyed, it moves to 4, so the handle {7, 3} gives null even once the
    // slot is reused.
    if (id.index == 0 || id.index >= object_slots_.size()) return nullptr;
    const ObjectSlot& s = object_slots_[id.index];
    return s.generation == id.generation ? s.object.get() : nullptr;
}

Component* World::component_at(SlotId id) const {
    if (id.index == 0 || id.index >= component_slots_.size()) return nullptr;
    const ComponentSlot& s = component_slots_[id.index];
    return s.generation == id.generation ? s.component : nullptr;
}

// Links a new object under its parent, or among the roots, without running component steps. A
// child takes its parent's scene and ignores the one passed. With live false the object stays
// inactive until activate() marks it.
GameObject* World::create_object(std::string name, SceneId scene, GameObject* parent, bool live) {
    uint32_t index;
    if (!free_object_slots_.empty()) {
        index = free_object_slots_.back();
        free_object_slots_.pop_back();
    } else {
        index = static_cast<uint32_t>(object_slots_.size());
        object_slots_.emplace_back();
    }
    ObjectSlot& slot = object_slots_[index];
    slot.object = std::make_unique<GameObject>();
    GameObject* o = slot.object.get();
    o->world_ = this;
    o->slot_ = SlotId{index, slot.generation};
    o->name_ = std::move(name);
    o->scene_ = parent ? parent->scene_ : scene;
    o->parent_ = parent;
    if (parent)
        parent->children_.push_back(o);
    else
        roots_.push_back(o);
    // A child below a driven object shares the pointer to the spin counter and notes its present
    // value, so a later bump by SpinSet::turned() shows up as a difference.
    if (parent && parent->spin_epoch_) {
        o->spin_epoch_ = parent->spin_epoch_;
        o->spin_seen_ = *o->spin_epoch_;
    }
    o->live_ = live;
    o->active_in_hierarchy_ = live && o->active_self_ && (!parent || parent->active_in_hierarchy_);
    return o;
}

void World::refresh_active(Component& c) {
    // run_step_list() tests only this combined answer, so it must be refreshed after a change to
    // any of its three inputs. The storage is told only when the answer changes.
    const bool active = c.enabled_ && !c.destroyed_ && c.object_->active_in_hierarchy_;
    if (active == c.active_) return;
    c.active_ = active;
    storage(*c.type_).set_active(c, active);
}

// Updates this one object and its components' flags without running steps or touching children.
// Callers walk the tree parents first, as a child's state is worked out from its parent's.
void World::set_hierarchy_active(GameObject& object, bool active) {
    if (object.active_in_hierarchy_ == active) return;
    object.active_in_hierarchy_ = active;
    for (Component* c : object.components_) refresh_active(*c);
}

// Awake and enable run at once only if the object is live and active; otherwise they wait for
// wake(). The awake step may destroy the component, and the returned pointer then stays readable
// only until compact().
Component* World::add_component(GameObject& object, const TypeInfo& type) {
    ComponentStorage& st = storage(type);
    Component* c = st.create();
    uint32_t index;
    if (!free_component_slots_.empty()) {
        index = free_component_slots_.back();
        free_component_slots_.pop_back();
    } else {
        index = static_cast<uint32_t>(component_slots_.size());
        component_slots_.emplace_back();
    }
    component_slots_[index].component = c;
    c->object_ = &object;
    c->type_ = &type;
    c->slot_ = SlotId{index, component_slots_[index].generation};
    c->storage_index_ = static_cast<uint32_t>(st.live.size());
    st.live.push_back(c);
    object.components_.push_back(c);
    refresh_active(*c);
    if (object.live_ && object.active_in_hierarchy_) {
        c->awoken_ = true;
        if (type.steps.awake) type.steps.awake(c);
        if (!c->destroyed_ && c->enabled_ && object.active_in_hierarchy_) call_enable(*c);
    }
    return c;
}

void World::call_enable(Component& c) {
    if (c.enable_called_) return;
    // Set before the step runs, so an enable reached from inside on_enable does nothing and
    // on_enable is not called twice in a row.
    c.enable_called_ = true;
    if (c.type_->steps.on_enable) c.type_->steps.on_enable(&c);
    // Start is queued here and runs in run_start_steps(). The start_queued_ flag keeps a component
    // that is switched off and on again before then from being queued twice.
    if (!c.started_ && !c.start_queued_ && !c.destroyed_) {
        c.start_queued_ = true;
        start_queue_.push_back(&c);
    }
}

void World::call_disable(Component& c) {
    if (!c.enable_called_) return;
    c.enable_called_ = false;
    if (c.type_->steps.on_disable) c.type_->steps.on_disable(&c);
}

void World::on_component_enabled(Component& c, bool enabled) {
    if (!c.object_->live_ || !c.object_->active_in_hierarchy_) return;
    if (enabled) {
        // A component can be enabled before wake() has reached it, for example by another's awake
        // step in the same batch, so its own awake step runs here first.
        if (!c.awoken_) {
            c.awoken_ = true;
            if (c.type_->steps.awake) c.type_->steps.awake(&c);
        }
        call_enable(c);
    } else {
        call_disable(c);
    }
}

void World::wake(GameObject& object, std::vector<Component*>& woken) {
    if (object.destroyed_ || !object.active_in_hierarchy_) return;
    // Copies of the lists, as an awake step may add components or children: on stacks that
    // nested wakes share (a scene of thousands of objects would otherwise allocate two lists each).
    const std::size_t first = wake_components_.size();
    wake_components_.insert(wake_components_.end(), object.components_.begin(), object.components_.end());
    const std::size_t end = wake_components_.size();
    for (std::size_t i = first; i < end; ++i) {
        Component* c = wake_components_[i];
        if (c->destroyed_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            if (c->type_->steps.awake) c->type_->steps.awake(c);
        }
        // Disabled components are awoken and listed too; enable_all() leaves them out by checking
        // enabled_ once the whole batch is awake.
        woken.push_back(c);
    }
    wake_components_.resize(first);
    const std::size_t first_kid = wake_children_.size();
    wake_children_.insert(wake_children_.end(), object.children_.begin(), object.children_.end());
    const std::size_t end_kid = wake_children_.size();
    for (std::size_t i = first_kid; i < end_kid; ++i) wake(*wake_children_[i], woken);
    wake_children_.resize(first_kid);
}

void World::enable_all(const std::vector<Component*>& woken) {
    for (Component* c : woken)
        if (!c->destroyed_ && c->enabled_ && c->object_->active_in_hierarchy_) call_enable(*c);
}

// Inactive objects are marked live as well, so that switching them on later takes effect:
// on_object_active_changed() ignores objects that are not live.
void World::mark_live(GameObject& o) {
    o.live_ = true;
    set_hierarchy_active(o, o.active_self_ && (!o.parent_ || o.parent_->active_in_hierarchy_));
    for (GameObject* k : o.children_) mark_live(*k);
}

void World::activate(const std::vector<GameObject*>& roots) {
    // The whole batch is marked before the first awake step runs, so a step sees the right active
    // state on objects under the other roots too.
    for (GameObject* r : roots) mark_live(*r);
    // Every creation step of the batch runs before any enable step.
    std::vector<Component*> woken;
    for (GameObject* r : roots) wake(*r, woken);
    enable_all(woken);
}

void World::detach_root(GameObject& root) {
    if (root.parent_ || root.live_) return;
    roots_.erase(std::remove(roots_.begin(), roots_.end(), &root), roots_.end());
}

void World::attach_root(GameObject& root) {
    if (root.parent_ || root.destroyed_) return;
    if (std::find(roots_.begin(), roots_.end(), &root) == roots_.end()) roots_.push_back(&root);
}

void World::on_object_active_changed(GameObject& object) {
    if (!object.live_ || object.destroyed_) return;
    // An object switched on under an inactive parent stays inactive, so nothing happens here until
    // the parent is switched on.
    const bool now = object.active_self_ && (!object.parent_ || object.parent_->active_in_hierarchy_);
    if (now == object.active_in_hierarchy_) return;
    if (now) {
        activate_subtree(object, false);
    } else {
        deactivate_subtree(object);
    }
}

void World::activate_subtree(GameObject& object, bool) {
    std::function<void(GameObject&)> mark = [&](GameObject& o) {
        set_hierarchy_active(o, o.active_self_ && (!o.parent_ || o.parent_->active_in_hierarchy_));
        if (!o.active_in_hierarchy_) return;
        for (GameObject* k : o.children_) mark(*k);
    };
    mark(object);
    std::vector<Component*> woken;
    wake(object, woken);
    enable_all(woken);
}

void World::deactivate_subtree(GameObject& object) {
    if (!object.active_in_hierarchy_) return;
    set_hierarchy_active(object, false);
    // Lists are copied because a disable step may add or remove components or children. An
    // object's own components are disabled before those of its children.
    std::vector<Component*> comps = object.components_;
    for (Component* c : comps) {
        if (c->destroyed_) continue;
        call_disable(*c);
        // Routines end for good here and do not resume when the object is switched on again, while
        // its delayed calls stay in place.
        stop_routines(*c);
    }
    std::vector<GameObject*> kids = object.children_;
    for (GameObject* k : kids) deactivate_subtree(*k);
}

void World::destroy(GameObject* object) {
    if (!object || object->destroyed_ || object->destroy_requested_) return;
    object->destroy_requested_ = true;
    destroy_requests_.push_back(object);
}

void World::destroy(Component* component) {
    if (!component || component->destroyed_) return;
    component_destroy_requests_.push_back(component);
}

void World::destroy_immediate(GameObject* object) {
    if (object && !object->destroyed_) destroy_object_now(*object);
}

void World::destroy_immediate(Component* c) {
    if (!c || c->destroyed_) return;
    // Disable comes before destroy, and on_destroy is skipped if awake never ran, so a component
    // is not asked to undo what it did not set up.
    if (c->object_->live_ && c->object_->active_in_hierarchy_) call_disable(*c);
    if (c->awoken_ && c->type_->steps.on_destroy) c->type_->steps.on_destroy(c);
    auto& comps = c->object_->components_;
    comps.erase(std::remove(comps.begin(), comps.end(), c), comps.end());
    release_component(*c);
}

void World::release_component(Component& c) {
    if (c.destroyed_) return;
    c.destroyed_ = true;
    refresh_active(c);
    stop_routines(c);
    cancel_invoke(c, std::nullopt);
    ComponentSlot& s = component_slots_[c.slot_.index];
    s.component = nullptr;
    // Raising the generation cuts off old handles at once and lets the slot be reused, though the
    // component's memory waits in dead_components_ for compact().
    ++s.generation;
    free_component_slots_.push_back(c.slot_.index);
    dead_components_.push_back(&c);
    lists_dirty_ = true;
}

void World::destroy_object_now(GameObject& object, bool unlink_root) {
    if (object.destroyed_) return;
    // Disable steps for the whole subtree first, then destroy steps, then release.
    std::vector<GameObject*> subtree;
    std::function<void(GameObject&)> collect = [&](GameObject& o) {
        subtree.push_back(&o);
        for (GameObject* k : o.children_) collect(*k);
    };
    collect(object);
    for (GameObject* o : subtree) {
        if (!o->live_ || !o->active_in_hierarchy_) continue;
        std::vector<Component*> comps = o->components_;
        for (Component* c : comps)
            if (!c->destroyed_) call_disable(*c);
    }
    for (GameObject* o : subtree) {
        // The whole subtree is flagged before the first destroy step, so a step that tries to
        // destroy part of it again returns at once.
        o->destroyed_ = true;
        set_hierarchy_active(*o, false);
    }
    for (GameObject* o : subtree) {
        std::vector<Component*> comps = o->components_;
        for (Component* c : comps)
            if (!c->destroyed_ && c->awoken_ && c->type_->steps.on_destroy) c->type_->steps.on_destroy(c);
    }
    for (GameObject* o : subtree) {
        // Leaving the watched list here keeps SpinSet::turned() from following a pointer to an
        // object that compact() has freed.
        if (o->spin_watched_) std::erase(spun_watched_, o);
        for (Component* c : o->components_) release_component(*c);
        ObjectSlot& s = object_slots_[o->slot_.index];
        ++s.generation;
        dead_objects_.push_back(std::move(s.object));
        free_object_slots_.push_back(o->slot_.index);
    }
    // Whole scenes leave the list of roots in one sweep afterwards instead of one search each.
    if (object.parent_ || unlink_root) {
        auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &object), siblings.end());
    }
    object.parent_ = nullptr;
}

void World::destroy_scene(SceneId scene) {
    std::vector<GameObject*> doomed;
    for (GameObject* r : roots_)
        if (r->scene_ == scene) doomed.push_back(r);
    for (GameObject* r : doomed) destroy_object_now(*r, false);
    std::erase_if(roots_, [](GameObject* r) { return r->destroyed_; });
}

void World::move_to_scene(GameObject* root, SceneId scene) {
    std::function<void(GameObject&)> mark = [&](GameObject& o) {
        o.scene_ = scene;
        for (GameObject* k : o.children_) mark(*k);
    };
    if (root) mark(*root);
}

GameObject* World::find(std::string_view path, std::optional<SceneId> scene) const {
    if (path.empty() || path[0] != '/') return nullptr;
    std::vector<std::string_view> parts;
    std::size_t pos = 1;
    // Empty parts are dropped: "/a//b/" gives a and b, while "/" gives no parts and so a null
    // result.
    while (pos <= path.size()) {
        std::size_t next = path.find('/', pos);
        if (next == std::string_view::npos) next = path.size();
        if (next > pos) parts.push_back(path.substr(pos, next - pos));
        pos = next + 1;
    }
    if (parts.empty()) return nullptr;
    // The first part is matched against root names and find_child() resolves the rest. If one root
    // of that name lacks the path, the next root of the same name is tried.
    for (GameObject* r : roots_) {
        if (r->destroyed_ || r->name_ != parts[0] || (scene && r->scene_ != *scene)) continue;
        GameObject* o = r;
        for (std::size_t i = 1; o && i < parts.size(); ++i) o = o->find_child(parts[i]);
        if (o) return o;
    }
    return nullptr;
}

// Visits parents before children and skips destroyed subtrees. The root and child lists are walked
// directly, so fn must not add or remove entries in them; it may call destroy(), which only
// records a request.
void World::for_each_object(const std::function<void(GameObject&)>& fn) const {
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        if (o.destroyed_) return;
        fn(o);
        for (GameObject* k : o.children_) walk(*k);
    };
    for (GameObject* r : roots_) walk(*r);
}

// Depth first in the same order as for_each_object, stopping at the first match.
GameObject* World::find_with_tag(std::string_view tag) const {
    struct Walk {
        std::string_view tag;
        GameObject* in(GameObject& o) const {
            if (o.destroyed_) return nullptr;
            if (o.active_in_hierarchy_ && o.tag_ == tag) return &o;
            for (GameObject* k : o.children_)
                if (GameObject* f = in(*k)) return f;
            return nullptr;
        }
    };
    const Walk walk{tag};
    for (GameObject* r : roots_)
        if (GameObject* f = walk.in(*r)) return f;
    return nullptr;
}

void World::find_all_with_tag(std::string_view tag, std::vector<GameObject*>& out) const {
    for_each_object([&](GameObject& o) {
        if (o.active_in_hierarchy_ && o.tag_ == tag) out.push_back(&o);
    });
}

// The frame.

void World::step(double real_delta) {
    ++time_.frame_;
    time_.real_delta_ = static_cast<float>(real_delta);
    // Read once, so a time scale changed during the frame takes effect from the next one. At a
    // scale of 0.5, a real 0.02 s gives 0.01 s of game time.
    const double scale = time_.running_scale();
    time_.delta_ = static_cast<float>(real_delta * scale);
    time_.real_time_ += real_delta;
    time_.time_ += real_delta * scale;

    run_phase(Phase::input);  // devices write their changes first
    input_.begin_frame();
    run_phase(Phase::scene_activation);
    run_start_steps();
    run_fixed_steps();
    run_step_list(update_list_);
    run_phase(Phase::batched);
    run_delayed_calls();
    run_routines();
    run_phase(Phase::animation);
    run_step_list(after_animation_list_);
    run_step_list(late_list_);
    run_phase(Phase::late);
    run_phase(Phase::render);
    finish_frame();
}

void World::run_start_steps() {
    // A start step can create components whose own start is then queued; further passes run them
    // in the same frame. After 16 passes the rest wait for the next frame, which bounds a chain
    // that keeps creating more.
    for (int pass = 0; pass < 16 && !start_queue_.empty(); ++pass) {
        std::vector<Component*> queue;
        queue.swap(start_queue_);
        for (Component* c : queue) {
            c->start_queued_ = false;
            // A component that is off by now leaves the queue unstarted; call_enable() queues it
            // again when it is next enabled.
            if (c->destroyed_ || c->started_ || !c->is_active_and_enabled()) continue;
            c->started_ = true;
            const StepTable& s = c->type_->steps;
            if (s.update) update_list_.push_back({c, s.update});
            if (s.fixed_update) fixed_list_.push_back({c, s.fixed_update});
            if (s.after_animation) after_animation_list_.push_back({c, s.after_animation});
            if (s.late_update) late_list_.push_back({c, s.late_update});
            if (s.start) s.start(c);
        }
    }
}

void World::run_step_list(std::vector<StepEntry>& list) {
    // Entries added during the loop (components started by it) wait for the next frame.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i].component;
        // Inactive components keep their entries and are passed over, so they carry on in their
        // old place when switched on again; compact() removes the entries of destroyed ones.
        if (c->active_) list[i].fn(c);
    }
}

void World::run_fixed_steps() {
    // Game time is saved up and spent in fixed steps. With 0.05 s a frame and steps of 0.02 s, the
    // first frame runs 2 and keeps 0.01 s; the next has 0.06 s and runs 3.
    time_.fixed_accumulator_ += static_cast<double>(time_.delta_);
    int steps = 0;
    while (time_.fixed_accumulator_ + time_epsilon >= time_.fixed_delta_) {
        if (steps == max_fixed_steps_per_frame) {
            time_.fixed_accumulator_ = 0;  // a long frame drops what it cannot catch up
            break;
        }
        time_.fixed_accumulator_ -= time_.fixed_delta_;
        time_.fixed_time_ += time_.fixed_delta_;
        time_.in_fixed_step_ = true;
        run_step_list(fixed_list_);
        run_phase(Phase::physics);
        time_.in_fixed_step_ = false;
        ++steps;
    }
}

void World::finish_frame() {
    std::vector<Component*> comps;
    // The request lists are swapped out first, so a destroy asked for by a destroy step waits for
    // the next frame instead of changing the list being walked.
    comps.swap(component_destroy_requests_);
    for (Component* c : comps) destroy_immediate(c);
    std::vector<GameObject*> objs;
    objs.swap(destroy_requests_);
    for (GameObject* o : objs)
        if (!o->destroyed_) destroy_object_now(*o);
    run_phase(Phase::end_of_frame);
    compact();
}

void World::compact() {
    // A destroy asked for late in the frame (by a component created in a scene load) waits for the
    // next frame; when its target went with a later scene switch of the same frame, the request
    // must go before the memory does.
    if (!dead_objects_.empty())
        destroy_requests_.erase(std::remove_if(destroy_requests_.begin(), destroy_requests_.end(),
                                               [](const GameObject* o) { return o->destroyed_; }),
                                destroy_requests_.end());
    if (!dead_components_.empty())
        component_destroy_requests_.erase(
            std::remove_if(component_destroy_requests_.begin(), component_destroy_requests_.end(),
                           [](const Component* c) { return c->destroyed_; }),
            component_destroy_requests_.end());
    // The step lists and the start queue hold plain pointers, so dead entries must go before the
    // storage takes the components back below.
    if (lists_dirty_) {
        auto dead = [](const StepEntry& e) { return e.component->destroyed_; };
        for (auto* list : {&update_list_, &fixed_list_, &after_animation_list_, &late_list_})
            list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
        start_queue_.erase(std::remove_if(start_queue_.begin(), start_queue_.end(),
                                          [](Component* c) { return c->destroyed_; }),
                           start_queue_.end());
        lists_dirty_ = false;
    }
    for (Component* c : dead_components_) {
        ComponentStorage& st = storage(*c->type_);
        // The last entry fills the gap, so removal needs no search: with 5 live and index 1 dead,
        // entry 4 moves to 1 and its stored index becomes 1. The order of live is therefore not
        // kept.
        const uint32_t i = c->storage_index_;
        st.live[i] = st.live.back();
        st.live[i]->storage_index_ = i;
        st.live.pop_back();
        st.release(c);
    }
    dead_components_.clear();
    dead_objects_.clear();
}

// Routines.

void World::start_routine(Component& owner, Routine routine) {
    auto h = routine.release();
    if (!h) return;
    if (owner.destroyed_ || !owner.object_->active_in_hierarchy_) {
        log_.warning("routine not started: " + owner.object_->name_ + " is inactive");
        h.destroy();
        return;
    }
    h.promise().world = this;
    h.promise().owner = owner.slot_;
    routines_.push_back({h, owner.slot_});
    const std::size_t index = routines_.size() - 1;
    resume_routine(routines_[index]);
}

void World::adopt_child_routine(Routine::handle_type child) {
    RoutineEntry e{child, child.promise().owner};
    // The parent's frame owns the child's, so this entry serves to resume the child;
    // run_routines() does not destroy it and routine_count() leaves it out.
    e.owned = false;
    routines_.push_back(e);
}

bool World::resume_routine(RoutineEntry& entry) {
    // The entry may move while the routine runs (it can start others); keep the handle.
    auto h = entry.handle;
    h.resume();
    if (h.promise().error) {
        try {
            std::rethrow_exception(h.promise().error);
        } catch (const std::exception& e) {
            log_.error(std::string("routine failed: ") + e.what());
        } catch (...) {
            log_.error("routine failed");
        }
        h.promise().error = nullptr;
    }
    if (h.done()) {
        // Looked up by handle, as entry may no longer refer to this routine. Its frame stays
        // allocated until run_routines() clears up.
        for (auto& r : routines_)
            if (r.handle == h) r.cancelled = true;
        return false;
    }
    return true;
}

bool World::routine_ready(const RoutineEntry& r) const {
    const RoutineWait& w = r.handle.promise().wait;
    switch (w.kind) {
        case RoutineWait::Kind::none:
            return true;
        case RoutineWait::Kind::next_frame:
            // A wait noted at frame 10 is over at frame 11, so a routine visited again in the same
            // pass does not go on early.
            return time_.frame_ > w.frame;
        case RoutineWait::Kind::game_seconds:
            return time_.time_ + time_epsilon >= w.target;
        case RoutineWait::Kind::real_seconds:
            return time_.real_time_ + time_epsilon >= w.target;
        case RoutineWait::Kind::until:
            return w.condition && w.condition();
        case RoutineWait::Kind::child:
            return w.child.done();
    }
    return false;
}

void World::run_routines() {
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        if (routines_[i].cancelled) continue;
        if (!component_at(routines_[i].owner)) {
            routines_[i].cancelled = true;
            continue;
        }
        if (!routine_ready(routines_[i])) continue;
        resume_routine(routines_[i]);
    }
    // Drop ended and cancelled routines; child frames go with their parents. The list of frames
    // to destroy is kept between frames, so ending a routine allocates nothing.
    std::vector<Routine::handle_type>& doomed = doomed_routines_;
    doomed.clear();
    for (auto& r : routines_)
        if (r.cancelled && r.owned) doomed.push_back(r.handle);
    // Entries leave the list before the frames are destroyed, since a parent's frame takes its
    // children's with it and their entries would hold dangling handles.
    routines_.erase(
        std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& r) { return r.cancelled; }),
        routines_.end());
    for (std::size_t i = 0; i < doomed.size(); ++i) doomed[i].destroy();
    doomed.clear();
}

void World::stop_routines(const Component& owner) {
    // Only flags the entries, since a routine can cause this call while run_routines() is walking
    // the list.
    for (auto& r : routines_)
        if (r.owner == owner.slot_) r.cancelled = true;
}

std::size_t World::routine_count() const {
    std::size_t n = 0;
    for (const auto& r : routines_)
        if (!r.cancelled && r.owned) ++n;
    return n;
}

// Delayed calls.

void World::invoke(Component& owner, std::string_view operation, double delay, double rate) {
    const OperationInfo* op = owner.type_->find_operation(operation, ArgKind::none);
    if (!op) {
        log_.warning("no operation " + std::string(operation) + " on " + owner.type_->name +
                     " to call later");
        return;
    }
    // A negative delay counts as 0, and a rate of 0 or less means a single call. The running order
    // number settles which goes first when two are due at the same moment.
    delayed_.push_back({owner.slot_, std::string(operation), op, time_.time_ + std::max(0.0, delay), rate,
                        delayed_order_++});
}

void World::cancel_invoke(const Component& owner, std::optional<std::string_view> operation) {
    // Without a name, all of the owner's calls are cancelled. Flagging instead of erasing keeps
    // the indices gathered in run_delayed_calls() valid.
    for (auto& d : delayed_)
        if (d.owner == owner.slot_ && (!operation || d.name == *operation)) d.cancelled = true;
}

bool World::is_invoking(const Component& owner, std::optional<std::string_view> operation) const {
    for (const auto& d : delayed_)
        if (!d.cancelled && d.owner == owner.slot_ && (!operation || d.name == *operation)) return true;
    return false;
}

void World::run_delayed_calls() {
    std::vector<std::size_t>& due = due_scratch_;  // kept between frames: no allocation once warm
    due.clear();
    // Due calls are gathered before the first one runs, so a call added with no delay by another
    // waits for the next frame.
    for (std::size_t i = 0; i < delayed_.size(); ++i)
        if (!delayed_[i].cancelled && delayed_[i].due <= time_.time_ + time_epsilon) due.push_back(i);
    std::sort(due.begin(), due.end(), [&](std::size_t a, std::size_t b) {
        return delayed_[a].due != delayed_[b].due ? delayed_[a].due < delayed_[b].due
                                                  : delayed_[a].order < delayed_[b].order;
    });
    for (std::size_t i : due) {
        // Indices stay valid: new calls are only appended.
        DelayedCall& d = delayed_[i];
        if (d.cancelled) continue;
        Component* c = component_at(d.owner);
        if (!c) {
            d.cancelled = true;
            continue;
        }
        // The next time counts from the due time and not from the clock, so lateness does not add
        // up: a call due at 1.0 with rate 0.5 that runs at 1.02 is next due at 1.5. A frame that
        // passes several periods makes one call, and later frames catch up one at a time.
        if (d.rate > 0)
            d.due += d.rate;
        else
            d.cancelled = true;
        // Read before the call, as the operation may append to delayed_ and move the entry that d
        // refers to.
        const OperationInfo* op = d.operation;
        op->call(*c, Arg::none());
    }
    delayed_.erase(
        std::remove_if(delayed_.begin(), delayed_.end(), [](const DelayedCall& d) { return d.cancelled; }),
        delayed_.end());
}

}  // namespace engine
