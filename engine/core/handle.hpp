#pragma once
// References between objects and components. A handle names a slot and the generation it was
// given; once the target is destroyed the slot's generation moves on and the handle reads empty,
// so a reference never dangles. A destroyed target compares equal to an empty reference.
#include <cstddef>
#include <cstdint>

namespace engine {

class World;
class GameObject;
class Component;

struct SlotId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live slot
    bool operator==(const SlotId&) const = default;
};

GameObject* resolve_object(const World* world, SlotId id);
Component* resolve_component(const World* world, SlotId id);

class ObjectRef {
  public:
    ObjectRef() = default;
    ObjectRef(std::nullptr_t) {}
    ObjectRef(GameObject* object);

    GameObject* get() const { return world_ ? resolve_object(world_, id_) : nullptr; }
    GameObject* operator->() const { return get(); }
    GameObject& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const ObjectRef& o) const { return get() == o.get(); }
    bool operator==(const GameObject* o) const { return get() == o; }
    SlotId slot() const { return id_; }
    // The world the reference was made in (kept after the target is gone).
    const World* world() const { return world_; }

  private:
    const World* world_ = nullptr;
    SlotId id_;
};

template <class T>
class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* component);

    T* get() const { return world_ ? static_cast<T*>(resolve_component(world_, id_)) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    template <class U>
    bool operator==(const Handle<U>& o) const {
        return static_cast<const void*>(get()) == static_cast<const void*>(o.get());
    }
    SlotId slot() const { return id_; }

  private:
    const World* world_ = nullptr;
    SlotId id_;
};

}  // namespace engine
