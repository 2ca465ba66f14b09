/*
 * Keeps switched-on components as dense records and, in one pass per frame, enables or disables
 * what each one switches by its distance to a target. A component's index_ is its place in
 * records_, owners_ and switched_ alike, so joining and leaving change the three together. A move
 * only queues the component: the next update() re-reads its position, then the targets, and only
 * then runs the distance test.
 */
#include "game/world/distance_switch_system.hpp"

#include <algorithm>

namespace game {

void DistanceSwitched::on_enable() {
    system_ = system_in(world());
    if (system_) system_->join(*this);
}

void DistanceSwitched::on_disable() {
    if (system_) system_->leave(*this);
    system_ = nullptr;
}

void DistanceSwitched::changed() {
    if (system_) system_->refresh(*this);
}

void DistanceSwitched::transform_changed(engine::GameObject&) {
    // moved_ keeps a component queued at most once however often it moves in a frame, which lets
    // leave() erase a single entry.
    if (system_ && !moved_) system_->moved(*this);
}

DistanceSwitchSystem::DistanceSwitchSystem(engine::World& world, DistanceSwitches::Rule rule)
    : world_(world), records_(rule) {
    // Slot 0 stays absent: update() starts at 1, so a record without a target never flips its
    // switch.
    targets_.emplace_back();
    target_positions_.emplace_back(0.0f);
    target_present_.push_back(0);
    world_.add_system(engine::Phase::batched, this, 40);
}

DistanceSwitchSystem::~DistanceSwitchSystem() {
    world_.remove_system(this);
    // Clearing system_ keeps a component that outlives this system from calling into it when
    // disabled.
    for (DistanceSwitched* c : owners_) {
        c->game_object().remove_transform_watcher(c);
        c->system_ = nullptr;
    }
}

uint32_t DistanceSwitchSystem::acquire_target(engine::GameObject* object) {
    if (!object) return 0;
    uint32_t free_slot = 0;
    for (uint32_t i = 1; i < targets_.size(); ++i) {
        if (targets_[i].users > 0 && targets_[i].ref == object) {
            ++targets_[i].users;
            return i;
        }
        // The search goes on past a free slot, as a later one may hold this object already: with 1
        // and 3 in use and 2 free, a new object takes 2.
        if (targets_[i].users == 0 && free_slot == 0) free_slot = i;
    }
    if (free_slot == 0) {
        free_slot = static_cast<uint32_t>(targets_.size());
        targets_.emplace_back();
        target_positions_.emplace_back(0.0f);
        target_present_.push_back(0);
    }
    targets_[free_slot].ref = engine::ObjectRef(object);
    targets_[free_slot].users = 1;
    return free_slot;
}

void DistanceSwitchSystem::release_target(uint32_t slot) {
    if (slot == 0) return;
    if (--targets_[slot].users == 0) {
        targets_[slot].ref = nullptr;
        target_present_[slot] = 0;
    }
}

void DistanceSwitchSystem::join(DistanceSwitched& c) {
    c.index_ =
        records_.add(c.game_object().position(), c.distance_value(), acquire_target(c.target_object()));
    owners_.push_back(&c);
    switched_.emplace_back(c.switched());
    c.moved_ = false;
    c.game_object().add_transform_watcher(&c);
}

void DistanceSwitchSystem::leave(DistanceSwitched& c) {
    c.game_object().remove_transform_watcher(&c);
    if (c.moved_) {
        moved_.erase(std::find(moved_.begin(), moved_.end(), &c));
        c.moved_ = false;
    }
    const uint32_t i = c.index_;
    // The slot must be read before remove(), which puts the last record at i; owners_ and
    // switched_ then make the same swap.
    release_target(records_.target_of(i));
    records_.remove(i);
    owners_[i] = owners_.back();
    owners_[i]->index_ = i;
    owners_.pop_back();
    switched_[i] = switched_.back();
    switched_.pop_back();
}

void DistanceSwitchSystem::refresh(DistanceSwitched& c) {
    const uint32_t i = c.index_;
    release_target(records_.target_of(i));
    records_.set_settings(i, c.distance_value(), acquire_target(c.target_object()));
    switched_[i] = engine::Handle<engine::Component>(c.switched());
}

void DistanceSwitchSystem::moved(DistanceSwitched& c) {
    c.moved_ = true;
    moved_.push_back(&c);
}

void DistanceSwitchSystem::run(engine::World&, engine::Phase) {
    update();
}

void DistanceSwitchSystem::update() {
    for (DistanceSwitched* c : moved_) {
        records_.set_position(c->index_, c->game_object().position());
        c->moved_ = false;
    }
    moved_.clear();
    for (std::size_t t = 1; t < targets_.size(); ++t) {
        engine::GameObject* o = targets_[t].users ? targets_[t].ref.get() : nullptr;
        target_present_[t] = o != nullptr;
        if (o) target_positions_[t] = o->position();
    }
    changed_.clear();
    records_.run(target_positions_.data(), target_present_.data(), targets_.size(), changed_);
    // A new or refreshed record is unknown (2), so its first test against a present target counts
    // as a flip and writes the switch.
    for (uint32_t i : changed_)
        if (engine::Component* s = switched_[i].get()) s->set_enabled(records_.state(i) == 1);
}

}  // namespace game
