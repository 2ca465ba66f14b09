#pragma once
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/transform.hpp"

namespace engine {

class World;
class Component;
class GameObject;
class SpinSet;
struct TypeInfo;

// Told at once whenever an object's world placement may have changed: its own move, a new parent
// or an ancestor's move. Batched systems that keep placements in dense arrays use it instead of
// reading every object each frame. A watcher must not add or remove watchers from the call.
class TransformWatcher {
  public:
    virtual void transform_changed(GameObject& object) = 0;

  protected:
    ~TransformWatcher() = default;
};

// The scene set an object belongs to; the persistent set survives scene changes.
using SceneId = uint32_t;
inline constexpr SceneId persistent_scene = 0;

class GameObject {
  public:
    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }
    bool compare_tag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void set_layer(int layer);

    // The object's own switch, and whether it and every ancestor are switched on.
    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    void set_active(bool active);

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    GameObject* find_child(std::string_view name) const;
    // Re-parents, keeping the world placement when keep_world is set. nullptr makes it a root.
    void set_parent(GameObject* parent, bool keep_world = true);
    GameObject* root();

    // Local placement.
    Vec3 local_position() const { return local_.position; }
    Quat local_rotation() const {
        if (spin_epoch_ && *spin_epoch_ != spin_seen_) refresh_spin();
        return local_.rotation;
    }
    Vec3 local_scale() const { return local_.scale; }
    void set_local_position(Vec3 p);
    void set_local_rotation(Quat q);
    void set_local_scale(Vec3 s);
    // Writes position and rotation as one move, as part of the write batch `batch` (from
    // next_transform_batch()): objects already flagged as moved in the same batch are not walked
    // again, so a skeleton's bones, each of which moves the bones below it, flag each object once.
    // Nothing may read world placements between the writes of one batch. Unchanged values write
    // nothing.
    void set_local_pose(Vec3 p, Quat q, uint32_t batch);
    static uint32_t next_transform_batch();
    // World placement.
    const Mat4& local_to_world() const;
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossy_scale() const;
    void set_position(Vec3 p);
    void set_rotation(Quat q);
    void set_position_and_rotation(Vec3 p, Quat q);
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    Vec3 transform_point(Vec3 local) const;
    Vec3 inverse_transform_point(Vec3 world) const;
    // Bumps whenever the world placement of this object may have changed.
    uint32_t transform_version() const { return transform_version_ + (spin_epoch_ ? *spin_epoch_ : 0); }
    void add_transform_watcher(TransformWatcher* watcher);
    void remove_transform_watcher(TransformWatcher* watcher);
    // Turned about its own X axis by slot `slot` of `set` (see spin.hpp): from now on the local
    // rotation reads as the present one turned by the slot's angle, and writes to it are kept
    // relative to that angle. False (and nothing changes) when it is driven already.
    bool drive_spin(const SpinSet& set, uint32_t slot);
    // The set moved this object's angle to another slot.
    void move_spin(uint32_t slot) { spin_slot_ = slot; }
    // No longer driven: keeps the rotation it shows now.
    void end_spin();
    bool spin_driven() const { return spin_set_ != nullptr; }

    const std::vector<Component*>& components() const { return components_; }
    template <class T>
    T* get_component() const;
    template <class T>
    void get_components(std::vector<T*>& out) const;
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const;
    template <class T>
    void get_components_in_children(std::vector<T*>& out, bool include_inactive = false) const;
    template <class T>
    T* get_component_in_parent() const;
    Component* get_component(const TypeInfo& type) const;
    template <class T>
    T* add_component();
    Component* add_component(const TypeInfo& type);

    SceneId scene() const { return scene_; }
    World& world() const { return *world_; }
    ObjectRef ref() { return ObjectRef(this); }
    SlotId slot() const { return slot_; }
    bool destroyed() const { return destroyed_; }
    // "/Root/Child" from the scene root.
    std::string path() const;

  private:
    friend class World;
    friend class SpinSet;
    void mark_transform_dirty();
    void mark_transform_dirty(uint32_t batch);
    void refresh_active_in_hierarchy();
    void refresh_spin() const;
    void store_rotation(Quat q);
    void refresh_under_spin();
    void update_spin_watch();

    World* world_ = nullptr;
    SlotId slot_;
    SceneId scene_ = persistent_scene;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_self_ = true;
    bool active_in_hierarchy_ = false;
    bool live_ = false;  // created components have been activated (scene made live)
    bool destroyed_ = false;
    bool destroy_requested_ = false;
    uint64_t bundle_ = 0;  // the bundle this object was loaded from, 0 for the build's content
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<Component*> components_;
    mutable Transform local_;  // the rotation of a driven object is worked out when read
    mutable Mat4 world_matrix_{1.0f};
    mutable bool world_dirty_ = true;
    uint32_t transform_version_ = 0;
    uint32_t flagged_in_batch_ = 0;
    std::vector<TransformWatcher*> watchers_;
    // Turning: the set driving this object (its rotation is spin_base_ turned by the slot's
    // angle); spin_epoch_ is the world's turn counter while this object or an ancestor is driven.
    const SpinSet* spin_set_ = nullptr;
    uint32_t spin_slot_ = 0;
    Quat spin_base_{1, 0, 0, 0};
    const uint32_t* spin_epoch_ = nullptr;
    mutable uint32_t spin_seen_ = 0;
    bool spin_watched_ = false;  // in the world's list of watched objects below a turning one

  public:
    uint64_t bundle() const { return bundle_; }
    void set_bundle(uint64_t b) { bundle_ = b; }
};

}  // namespace engine
