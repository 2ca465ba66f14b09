#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/content.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/input.hpp"
#include "engine/core/log.hpp"
#include "engine/core/platform_requests.hpp"
#include "engine/core/pool.hpp"
#include "engine/core/random.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/time.hpp"
#include "engine/core/type_info.hpp"

namespace engine {

// Hook points of the frame where engine modules and batched systems run (see docs/ARCHITECTURE.md).
enum class Phase {
    input,             // 2: input devices, downloads
    scene_activation,  // 3: loaded scenes whose activation is allowed become live
    physics,           // 5: after the components' fixed steps, once per fixed step
    batched,           // 6: after the frame steps: batched systems, navigation, audio
    animation,         // 8: state machines and timelines, before the after-animation steps
    late,              // 9: after the late steps
    render,            // 10: window only
    end_of_frame,      // 11: after requested destroys: scene switches
    count
};

class System {
  public:
    virtual ~System() = default;
    virtual void run(World& world, Phase phase) = 0;
};

// Creates objects from stored templates by name; the scene layer provides it.
class TemplateSpawner {
  public:
    virtual ~TemplateSpawner() = default;
    virtual bool has_template(std::string_view name) const = 0;
    virtual GameObject* spawn(std::string_view name, Vec3 position, Quat rotation, GameObject* parent) = 0;
};

class World {
  public:
    explicit World(uint64_t seed = 1);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Log& log() { return log_; }
    Random& random() { return random_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    // Bumped at every change to an object that its transform watchers are not told of: a layer
    // set, an object starting or ending to turn with a wheel (its version then counts the turns or
    // stops counting them). A watcher that saw the same count and no call since knows the object's
    // layer and version without reading it.
    uint32_t unwatched_changes() const { return unwatched_changes_; }
    PlatformRequests& platform() { return platform_; }
    InputState& input() { return input_; }
    const ContentSource& content() const { return *content_; }
    void set_content(std::shared_ptr<ContentSource> content) { content_ = std::move(content); }

    // Services: one object per type, found by type (the scene manager, physics, audio, prefs...).
    template <class T>
    T* service() const;
    template <class T>
    void set_service(T* s);
    template <class T, class... A>
    T& emplace_service(A&&... args);

    void add_system(Phase phase, System* system, int order = 0);
    void remove_system(System* system);

    TemplateSpawner* spawner() const { return spawner_; }
    void set_spawner(TemplateSpawner* s) { spawner_ = s; }
    GameObject* instantiate(std::string_view template_name, Vec3 position = Vec3(0),
                            Quat rotation = Quat(1, 0, 0, 0), GameObject* parent = nullptr);

    // Objects. A live object made here is switched on and its components run at once; the scene
    // loader makes objects dormant and activates a whole scene together.
    GameObject* create_object(std::string name, SceneId scene = persistent_scene,
                              GameObject* parent = nullptr, bool live = true);
    void activate(const std::vector<GameObject*>& roots);
    // A dormant root taken out of the list of roots (find and the object walks do not see it, nor
    // anything under it) while a scene is made over several frames, then put back at the end.
    void detach_root(GameObject& root);
    void attach_root(GameObject& root);
    void destroy(GameObject* object);  // at the end of the frame
    void destroy(Component* component);
    void destroy_immediate(GameObject* object);
    void destroy_immediate(Component* component);
    void destroy_scene(SceneId scene);
    // Destroys every object (with their destroy steps) and every routine and delayed call.
    void clear();
    void move_to_scene(GameObject* root, SceneId scene);
    void dont_destroy_on_load(GameObject* object) { move_to_scene(object->root(), persistent_scene); }

    // Finding. Paths are "/Root/Child"; roots are searched in creation order.
    GameObject* find(std::string_view path, std::optional<SceneId> scene = std::nullopt) const;
    GameObject* find_with_tag(std::string_view tag) const;
    void find_all_with_tag(std::string_view tag, std::vector<GameObject*>& out) const;
    template <class T>
    T* find_object_of_type(bool include_inactive = false) const;
    template <class T>
    void find_objects_of_type(std::vector<T*>& out, bool include_inactive = false) const;
    const std::vector<GameObject*>& roots() const { return roots_; }
    void for_each_object(const std::function<void(GameObject&)>& fn) const;

    // Every live component of a type (active or not), in a dense list of pointers.
    const std::vector<Component*>& components_of(const TypeInfo& type);
    template <class T>
    const std::vector<Component*>& components_of();
    // Batched passes: every active and enabled component of a type, walked in its storage's
    // memory order with the active state read beside the data (no per-object lookup):
    //   world.each_active<Car>([&](Car& car) { ... });
    //   for (Car& car : world.active_components<Car>()) { ... }
    template <class T, class Fn>
    void each_active(Fn&& fn);
    template <class T>
    detail::Pool<T>& active_components();

    // One frame, in the order of docs/ARCHITECTURE.md. real_delta is the frame's real time.
    void step(double real_delta);

    // Routines and delayed calls (components call these through their own methods).
    void start_routine(Component& owner, Routine routine);
    void stop_routines(const Component& owner);
    void invoke(Component& owner, std::string_view operation, double delay, double rate);
    void cancel_invoke(const Component& owner, std::optional<std::string_view> operation);
    bool is_invoking(const Component& owner, std::optional<std::string_view> operation) const;
    std::size_t routine_count() const;
    void adopt_child_routine(Routine::handle_type child);

    // Storage of a component type for this world.
    ComponentStorage& storage(const TypeInfo& type);

    GameObject* object_at(SlotId id) const;
    Component* component_at(SlotId id) const;

    // Internal: component lifecycle (used by GameObject and Component).
    Component* add_component(GameObject& object, const TypeInfo& type);
    void on_component_enabled(Component& c, bool enabled);
    void on_object_active_changed(GameObject& object);
    void refresh_active(Component& c);

  private:
    friend class GameObject;
    friend class SpinSet;
    struct StepEntry {
        Component* component;
        StepFn fn;
    };
    struct RoutineEntry {
        Routine::handle_type handle;
        SlotId owner;
        bool cancelled = false;
        bool owned = true;  // a child routine's frame belongs to its parent
    };
    struct DelayedCall {
        SlotId owner;
        std::string name;
        const OperationInfo* operation;
        double due;
        double rate;  // <= 0: once
        uint64_t order;
        bool cancelled = false;
    };
    struct SystemEntry {
        System* system;
        int order;
        uint64_t seq;
    };
    struct ObjectSlot {
        std::unique_ptr<GameObject> object;
        uint32_t generation = 1;
    };
    struct ComponentSlot {
        Component* component = nullptr;
        uint32_t generation = 1;
    };

    void run_phase(Phase p);
    void run_start_steps();
    void run_fixed_steps();
    void run_step_list(std::vector<StepEntry>& list);
    void run_delayed_calls();
    void run_routines();
    void finish_frame();
    void compact();
    bool resume_routine(RoutineEntry& r);
    bool routine_ready(const RoutineEntry& r) const;
    void wake(GameObject& object, std::vector<Component*>& woken);
    void mark_live(GameObject& object);
    void enable_all(const std::vector<Component*>& woken);
    void activate_subtree(GameObject& object, bool was_active);
    void deactivate_subtree(GameObject& object);
    void destroy_object_now(GameObject& object, bool unlink_root = true);
    void release_component(Component& c);
    void call_enable(Component& c);
    void call_disable(Component& c);
    void set_hierarchy_active(GameObject& object, bool active);

    Log log_;
    Random random_;
    Time time_;
    PlatformRequests platform_;
    InputState input_;
    std::shared_ptr<ContentSource> content_;
    TemplateSpawner* spawner_ = nullptr;

    std::vector<Component*> wake_components_;  // wake()'s copies of the lists it walks
    std::vector<GameObject*> wake_children_;
    std::vector<std::pair<std::type_index, void*>> services_;
    std::vector<std::shared_ptr<void>> owned_services_;
    std::vector<SystemEntry> systems_[static_cast<int>(Phase::count)];
    uint64_t system_seq_ = 0;

    std::vector<ObjectSlot> object_slots_;
    std::vector<uint32_t> free_object_slots_;
    std::vector<ComponentSlot> component_slots_;
    std::vector<uint32_t> free_component_slots_;
    std::vector<GameObject*> roots_;
    // Bumped whenever a SpinSet's angles change; objects below a driven one compare it with the
    // count they last saw. The watched ones among them are told at each bump.
    uint32_t spin_epoch_ = 0;
    std::vector<GameObject*> spun_watched_;
    uint32_t unwatched_changes_ = 0;
    std::vector<std::unique_ptr<ComponentStorage>> storages_;

    std::vector<Component*> start_queue_;
    std::vector<StepEntry> update_list_, fixed_list_, after_animation_list_, late_list_;
    std::vector<GameObject*> destroy_requests_;
    std::vector<Component*> component_destroy_requests_;
    std::vector<Component*> dead_components_;
    std::vector<std::unique_ptr<GameObject>> dead_objects_;
    bool lists_dirty_ = false;

    std::vector<RoutineEntry> routines_;
    std::vector<Routine::handle_type> doomed_routines_;  // reused by each frame's routine sweep
    std::vector<DelayedCall> delayed_;
    std::vector<std::size_t> due_scratch_;
    uint64_t delayed_order_ = 0;
};

template <class T>
T* World::service() const {
    for (const auto& [type, ptr] : services_)
        if (type == typeid(T)) return static_cast<T*>(ptr);
    return nullptr;
}

template <class T>
void World::set_service(T* s) {
    for (auto& [type, ptr] : services_)
        if (type == typeid(T)) {
            ptr = s;
            return;
        }
    services_.emplace_back(typeid(T), s);
}

template <class T, class... A>
T& World::emplace_service(A&&... args) {
    auto owned = std::make_shared<T>(std::forward<A>(args)...);
    owned_services_.push_back(owned);
    set_service<T>(owned.get());
    return *owned;
}

}  // namespace engine

#include "engine/core/registry.hpp"

namespace engine {

template <class T>
const std::vector<Component*>& World::components_of() {
    return components_of(Registry::instance().type_of<T>());
}

template <class T>
detail::Pool<T>& World::active_components() {
    // Every registered type's storage is its own pool (see register_component).
    return static_cast<detail::Pool<T>&>(storage(Registry::instance().type_of<T>()));
}

template <class T, class Fn>
void World::each_active(Fn&& fn) {
    active_components<T>().each_active(fn);
}

template <class T>
T* World::find_object_of_type(bool include_inactive) const {
    T* found = nullptr;
    for_each_object([&](GameObject& o) {
        if (found || (!include_inactive && !o.active_in_hierarchy())) return;
        found = o.get_component<T>();
        if (found && !include_inactive && !static_cast<Component*>(found)->enabled()) found = nullptr;
    });
    return found;
}

template <class T>
void World::find_objects_of_type(std::vector<T*>& out, bool include_inactive) const {
    for_each_object([&](GameObject& o) {
        if (!include_inactive && !o.active_in_hierarchy()) return;
        for (Component* c : o.components())
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    });
}

template <class T>
T* GameObject::get_component() const {
    for (Component* c : components_)
        if (!c->destroyed())
            if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

template <class T>
void GameObject::get_components(std::vector<T*>& out) const {
    for (Component* c : components_)
        if (!c->destroyed())
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
}

template <class T>
T* GameObject::get_component_in_children(bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy_) return nullptr;
    if (T* t = get_component<T>()) return t;
    for (GameObject* ch : children_)
        if (T* t = ch->get_component_in_children<T>(include_inactive)) return t;
    return nullptr;
}

template <class T>
void GameObject::get_components_in_children(std::vector<T*>& out, bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy_) return;
    get_components<T>(out);
    for (GameObject* ch : children_) ch->get_components_in_children<T>(out, include_inactive);
}

template <class T>
T* GameObject::get_component_in_parent() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (T* t = o->get_component<T>()) return t;
    return nullptr;
}

template <class T>
T* GameObject::add_component() {
    return static_cast<T*>(add_component(Registry::instance().type_of<T>()));
}

}  // namespace engine
