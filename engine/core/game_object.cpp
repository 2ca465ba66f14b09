/*
 * Keeps objects in a tree with local transforms and works out world matrices only when they are
 * read. Setters write the local values and flag the object and everything below it; local_to_world
 * rebuilds a flagged matrix from the parent's. Objects turned by a SpinSet, and those below them,
 * also follow a turn counter shared through the world: when it differs from the value last seen,
 * the next read refreshes them. Changes of parent, activity and spin are passed on to the world,
 * which keeps the roots and the list of watched spinning objects.
 */
#include "engine/core/game_object.hpp"

#include <algorithm>
#include <atomic>

#include "engine/core/field_codec.hpp"
#include "engine/core/spin.hpp"
#include "engine/core/world.hpp"

namespace engine {

// Scales the rotation's columns directly, which equals translation * rotation * scale without two
// full matrix products.
Mat4 Transform::matrix() const {
    Mat4 m = glm::mat4_cast(rotation);
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vec4(position, 1.0f);
    return m;
}

// Keeps the world and slot instead of the pointer. A null or destroyed object gives an empty
// reference.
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

void GameObject::set_layer(int layer) {
    layer_ = layer;
    if (world_) ++world_->unwatched_changes_;
}

void GameObject::set_active(bool active) {
    if (active_self_ == active) return;
    active_self_ = active;
    world_->on_object_active_changed(*this);
}

// Looks at direct children only and returns the first live one of that name.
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
    // The world pose has to be read before the links change, since it depends on the old parent.
    // With keep_world, an object at x 5 put under an unturned, unscaled parent at x 2 gets local x
    // 3. The local scale is kept as it is.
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
    // The new parent may be spinning where the old one was not, or the reverse, so the whole
    // subtree is brought up to date.
    refresh_under_spin();
    if (keep_world) set_position_and_rotation(p, r);
    world_->on_object_active_changed(*this);
}

// Does not stop at an object that is already dirty, because versions and watchers count every
// move. A watcher must not add or remove watchers of this object while being told, as the list is
// being walked.
void GameObject::mark_transform_dirty() {
    world_dirty_ = true;
    ++transform_version_;
    for (TransformWatcher* w : watchers_) w->transform_changed(*this);
    for (GameObject* c : children_) c->mark_transform_dirty();
}

// Within one batch each object is flagged once, and its subtree is skipped with it. World matrices
// should not be read between the poses of a batch: a read clears world_dirty_, and a later pose in
// the same batch would not set it again.
void GameObject::mark_transform_dirty(uint32_t batch) {
    if (flagged_in_batch_ == batch) return;
    flagged_in_batch_ = batch;
    world_dirty_ = true;
    ++transform_version_;
    for (TransformWatcher* w : watchers_) w->transform_changed(*this);
    for (GameObject* c : children_) c->mark_transform_dirty(batch);
}

// The counter is atomic, so threads asking at once get different numbers.
uint32_t GameObject::next_transform_batch() {
    static std::atomic<uint32_t> last{0};
    uint32_t b = ++last;
    if (b == 0) b = ++last;  // 0 is no batch
    return b;
}

void GameObject::set_local_pose(Vec3 p, Quat q, uint32_t batch) {
    // Normalized before comparing, so a pose that has not changed flags nothing.
    q = glm::normalize(q);
    if (p == local_.position && q == local_rotation()) return;
    local_.position = p;
    store_rotation(q);
    mark_transform_dirty(batch);
}

void GameObject::add_transform_watcher(TransformWatcher* watcher) {
    if (std::find(watchers_.begin(), watchers_.end(), watcher) == watchers_.end())
        watchers_.push_back(watcher);
    // The first watcher may put a spinning object on the world's list, just as removing the last
    // takes it off.
    update_spin_watch();
}

void GameObject::remove_transform_watcher(TransformWatcher* watcher) {
    watchers_.erase(std::remove(watchers_.begin(), watchers_.end(), watcher), watchers_.end());
    update_spin_watch();
}

namespace {
Quat turn_about_x(float degrees) {
    return glm::angleAxis(glm::radians(degrees), Vec3(1, 0, 0));
}
}  // namespace

// An object merely below a driven one has no angle of its own: it keeps its local rotation and
// only has its matrix rebuilt.
void GameObject::refresh_spin() const {
    spin_seen_ = *spin_epoch_;
    world_dirty_ = true;
    if (spin_set_)
        local_.rotation = glm::normalize(spin_base_ * turn_about_x(spin_set_->degrees(spin_slot_)));
}

// A driven object keeps what is written relative to its angle, so its turning goes on from there.
void GameObject::store_rotation(Quat q) {
    local_.rotation = q;
    if (!spin_set_) return;
    // Takes the present angle out of q, so that base * turn gives q back now. With no rotation
    // written at 30 degrees, the base is a turn of -30, and at 50 degrees the object stands at 20.
    spin_base_ = q * turn_about_x(-spin_set_->degrees(spin_slot_));
    spin_seen_ = *spin_epoch_;
}

// One set drives an object at a time; a second is refused. The set is held by pointer and must
// live until end_spin. The base is chosen so that the object does not jump when driving starts.
bool GameObject::drive_spin(const SpinSet& set, uint32_t slot) {
    if (spin_set_) return false;
    const Quat now = local_rotation();
    spin_set_ = &set;
    spin_slot_ = slot;
    spin_base_ = now * turn_about_x(-set.degrees(slot));
    refresh_under_spin();
    return true;
}

void GameObject::end_spin() {
    if (!spin_set_) return;
    // Read while still driven, so the object stops at the angle it has reached.
    const Quat now = local_rotation();
    spin_set_ = nullptr;
    local_.rotation = now;
    refresh_under_spin();
    mark_transform_dirty();
}

// Whether this object and those below it are driven or below a driven one. An object that stops
// being so keeps its version rising: it folds the turn counter in.
void GameObject::refresh_under_spin() {
    // A parent's counter is set when it is driven or below a driven object, so one look upwards is
    // enough. This needs the parent settled first, which is why the walk goes from the top down.
    const bool under = spin_set_ || (parent_ && parent_->spin_epoch_);
    const uint32_t* epoch = under ? &world_->spin_epoch_ : nullptr;
    if (epoch != spin_epoch_) {
        // With version 5 and counter 7 the new version is 13, above the 12 that the two add up to.
        if (spin_epoch_) transform_version_ += *spin_epoch_ + 1;
        spin_epoch_ = epoch;
        update_spin_watch();
        ++world_->unwatched_changes_;
    }
    spin_seen_ = epoch ? *epoch : 0;
    world_dirty_ = true;
    for (GameObject* c : children_) c->refresh_under_spin();
}

// The flag mirrors membership of the world's list, so an object is never added twice.
void GameObject::update_spin_watch() {
    const bool watched = spin_epoch_ && !watchers_.empty();
    if (watched == spin_watched_) return;
    spin_watched_ = watched;
    auto& list = world_->spun_watched_;
    if (watched)
        list.push_back(this);
    else
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void GameObject::set_local_position(Vec3 p) {
    local_.position = p;
    mark_transform_dirty();
}
void GameObject::set_local_rotation(Quat q) {
    store_rotation(glm::normalize(q));
    mark_transform_dirty();
}
void GameObject::set_local_scale(Vec3 s) {
    local_.scale = s;
    mark_transform_dirty();
}

const Mat4& GameObject::local_to_world() const {
    // Must come before the dirty check, since refreshing sets world_dirty_. Each ancestor makes
    // the same check through the recursion.
    if (spin_epoch_ && *spin_epoch_ != spin_seen_) refresh_spin();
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
    // Combined from the rotations themselves, because the matrix also has scale in its columns.
    return parent_ ? parent_->rotation() * local_rotation() : local_rotation();
}
Vec3 GameObject::lossy_scale() const {
    // Multiplies scales axis by axis and ignores the rotations between them.
    return parent_ ? parent_->lossy_scale() * local_.scale : local_.scale;
}

void GameObject::set_position(Vec3 p) {
    // Under an unturned parent at x 4 with scale 2, world x 10 becomes local x 3.
    local_.position = parent_ ? Vec3(glm::inverse(parent_->local_to_world()) * Vec4(p, 1.0f)) : p;
    mark_transform_dirty();
}

void GameObject::set_rotation(Quat q) {
    // World rotation is parent * local, so the parent's inverse goes on the left.
    store_rotation(glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q));
    mark_transform_dirty();
}

void GameObject::set_position_and_rotation(Vec3 p, Quat q) {
    // One move: the object and everything below it are flagged once, not once per part.
    if (parent_) {
        store_rotation(glm::normalize(glm::inverse(parent_->rotation()) * q));
        local_.position = Vec3(glm::inverse(parent_->local_to_world()) * Vec4(p, 1.0f));
    } else {
        store_rotation(glm::normalize(q));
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
    // Walks up from this object, putting each name in front, as in "/root/child". Siblings with
    // the same name share a path.
    for (const GameObject* o = this; o; o = o->parent_) p = "/" + o->name_ + p;
    return p;
}

}  // namespace engine
