#include "engine/core/game_object.hpp"

#include <algorithm>
#include <atomic>

#include "engine/core/field_codec.hpp"
#include "engine/core/world.hpp"

namespace engine {

Mat4 Transform::matrix() const {
    Mat4 m = glm::mat4_cast(rotation);
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vec4(position, 1.0f);
    return m;
}

ObjectRef::ObjectRef(GameObject* object) {
    if (object && !object->destroyed()) {
        world_ = &object->world();
        id_ = object->slot();
    }
}

GameObject* resolve_object(const World* world, SlotId id) {
    return world->object_at(id);
}
Component* resolve_component(const World* world, SlotId id) {
    return world->component_at(id);
}

void GameObject::set_active(bool active) {
    if (active_self_ == active) return;
    active_self_ = active;
    world_->on_object_active_changed(*this);
}

GameObject* GameObject::find_child(std::string_view name) const {
    for (GameObject* c : children_)
        if (c->name_ == name && !c->destroyed_) return c;
    return nullptr;
}

GameObject* GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

void GameObject::set_parent(GameObject* parent, bool keep_world) {
    if (parent == parent_ || parent == this) return;
    const Vec3 p = position();
    const Quat r = rotation();
    auto& siblings = parent_ ? parent_->children_ : world_->roots_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(this);
        if (scene_ != parent->scene_) world_->move_to_scene(this, parent->scene_);
    } else {
        world_->roots_.push_back(this);
    }
    mark_transform_dirty();
    if (keep_world) set_position_and_rotation(p, r);
    world_->on_object_active_changed(*this);
}

void GameObject::mark_transform_dirty() {
    world_dirty_ = true;
    ++transform_version_;
    for (TransformWatcher* w : watchers_) w->transform_changed(*this);
    for (GameObject* c : children_) c->mark_transform_dirty();
}

void GameObject::mark_transform_dirty(uint32_t batch) {
    if (flagged_in_batch_ == batch) return;
    flagged_in_batch_ = batch;
    world_dirty_ = true;
    ++transform_version_;
    for (TransformWatcher* w : watchers_) w->transform_changed(*this);
    for (GameObject* c : children_) c->mark_transform_dirty(batch);
}

uint32_t GameObject::next_transform_batch() {
    static std::atomic<uint32_t> last{0};
    uint32_t b = ++last;
    if (b == 0) b = ++last;  // 0 is no batch
    return b;
}

void GameObject::set_local_pose(Vec3 p, Quat q, uint32_t batch) {
    q = glm::normalize(q);
    if (p == local_.position && q == local_.rotation) return;
    local_.position = p;
    local_.rotation = q;
    mark_transform_dirty(batch);
}

void GameObject::add_transform_watcher(TransformWatcher* watcher) {
    if (std::find(watchers_.begin(), watchers_.end(), watcher) == watchers_.end())
        watchers_.push_back(watcher);
}

void GameObject::remove_transform_watcher(TransformWatcher* watcher) {
    watchers_.erase(std::remove(watchers_.begin(), watchers_.end(), watcher), watchers_.end());
}

void GameObject::set_local_position(Vec3 p) {
    local_.position = p;
    mark_transform_dirty();
}
void GameObject::set_local_rotation(Quat q) {
    local_.rotation = glm::normalize(q);
    mark_transform_dirty();
}
void GameObject::set_local_scale(Vec3 s) {
    local_.scale = s;
    mark_transform_dirty();
}

const Mat4& GameObject::local_to_world() const {
    if (world_dirty_) {
        world_matrix_ = parent_ ? parent_->local_to_world() * local_.matrix() : local_.matrix();
        world_dirty_ = false;
    }
    return world_matrix_;
}

Vec3 GameObject::position() const {
    // A root's matrix holds its own position as it is: no need to build the matrix for it.
    if (!parent_) return local_.position;
    return Vec3(local_to_world()[3]);
}
Quat GameObject::rotation() const {
    return parent_ ? parent_->rotation() * local_.rotation : local_.rotation;
}
Vec3 GameObject::lossy_scale() const {
    return parent_ ? parent_->lossy_scale() * local_.scale : local_.scale;
}

void GameObject::set_position(Vec3 p) {
    local_.position = parent_ ? Vec3(glm::inverse(parent_->local_to_world()) * Vec4(p, 1.0f)) : p;
    mark_transform_dirty();
}

void GameObject::set_rotation(Quat q) {
    local_.rotation = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    mark_transform_dirty();
}

void GameObject::set_position_and_rotation(Vec3 p, Quat q) {
    // One move: the object and everything below it are flagged once, not once per part.
    if (parent_) {
        local_.rotation = glm::normalize(glm::inverse(parent_->rotation()) * q);
        local_.position = Vec3(glm::inverse(parent_->local_to_world()) * Vec4(p, 1.0f));
    } else {
        local_.rotation = glm::normalize(q);
        local_.position = p;
    }
    mark_transform_dirty();
}

Vec3 GameObject::transform_point(Vec3 local) const {
    return Vec3(local_to_world() * Vec4(local, 1.0f));
}
Vec3 GameObject::inverse_transform_point(Vec3 world) const {
    return Vec3(glm::inverse(local_to_world()) * Vec4(world, 1.0f));
}

Component* GameObject::get_component(const TypeInfo& type) const {
    return component_of_type(const_cast<GameObject&>(*this), type);
}
Component* GameObject::add_component(const TypeInfo& type) {
    return world_->add_component(*this, type);
}

std::string GameObject::path() const {
    std::string p;
    for (const GameObject* o = this; o; o = o->parent_) p = "/" + o->name_ + p;
    return p;
}

}  // namespace engine
