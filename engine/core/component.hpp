#pragma once
#include <string_view>

#include "engine/core/game_object.hpp"
#include "engine/core/handle.hpp"

namespace engine {

class World;
class Routine;
struct TypeInfo;

// Base of every component. A component type declares only the steps it has, as plain member
// functions with these names; the registry finds them when the type is registered and the frame
// loop calls nothing else:
//   awake() on_enable() on_disable() start() update() fixed_update() after_animation()
//   late_update() on_destroy() on_trigger_enter(Collider&) on_trigger_exit(Collider&)
//   on_collision_enter(const Collision&)
class Component {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& game_object() const { return *object_; }
    World& world() const { return object_->world(); }
    const TypeInfo& type() const { return *type_; }

    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    // Enabled, not destroyed, and its object and every ancestor switched on; kept by the world.
    bool is_active_and_enabled() const { return active_; }
    bool destroyed() const { return destroyed_; }

    template <class T>
    T* get_component() const {
        return object_->get_component<T>();
    }

    // Resumable routines owned by this component: they end with it and when its object is switched off.
    void start_routine(Routine routine);
    void stop_all_routines();

    // Named delayed and repeated calls of this component's operations, in game time.
    void invoke(std::string_view operation, float delay);
    void invoke_repeating(std::string_view operation, float delay, float rate);
    void cancel_invoke(std::string_view operation);
    void cancel_invoke();
    bool is_invoking(std::string_view operation) const;
    bool is_invoking() const;

    SlotId slot() const { return slot_; }

  private:
    friend class World;
    friend class GameObject;
    friend class ComponentStorage;
    GameObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    SlotId slot_;
    uint32_t storage_index_ = 0;
    uint16_t pool_chunk_ = 0;  // where the storage keeps it
    uint16_t pool_index_ = 0;
    bool active_ = false;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enable_called_ = false;  // on_enable ran without a matching on_disable
    bool destroyed_ = false;
    bool start_queued_ = false;
};

template <class T>
Handle<T>::Handle(T* component) {
    if (component) {
        world_ = &static_cast<const Component*>(component)->world();
        id_ = static_cast<const Component*>(component)->slot();
    }
}

}  // namespace engine
