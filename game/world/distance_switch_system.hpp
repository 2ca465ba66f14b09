#pragma once
// What the building and lamp passes share: membership of every switched-on component in dense
// records, a small table of the targets they measure to (each read once a frame), placements
// refreshed only for objects that moved, and switches written only when a record flips.
#include <cstdint>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/world.hpp"
#include "game/world/distance_switches.hpp"

namespace game {

class DistanceSwitchSystem;

// Base of the culled components. Membership follows the component's own switch-on and
// switch-off; a culled object's position is re-read only when its placement changes.
class DistanceSwitched : public engine::Component, public engine::TransformWatcher {
  public:
    void on_enable();
    void on_disable();
    // Settings written from code while switched on take effect after this; scene files and the
    // console call it themselves.
    void changed();
    void transform_changed(engine::GameObject& object) override;

    // The renderer or light this component switches; nullptr when there is none.
    virtual engine::Component* switched() = 0;
    virtual engine::GameObject* target_object() const = 0;
    virtual float distance_value() const = 0;

  protected:
    virtual DistanceSwitchSystem* system_in(engine::World& world) const = 0;

  private:
    friend class DistanceSwitchSystem;
    DistanceSwitchSystem* system_ = nullptr;
    uint32_t index_ = 0;
    bool moved_ = false;
};

class DistanceSwitchSystem : public engine::System {
  public:
    DistanceSwitchSystem(engine::World& world, DistanceSwitches::Rule rule);
    ~DistanceSwitchSystem() override;

    void join(DistanceSwitched& c);
    void leave(DistanceSwitched& c);
    void refresh(DistanceSwitched& c);
    void moved(DistanceSwitched& c);

    // The batched pass, once per frame.
    void run(engine::World& world, engine::Phase phase) override;
    void update();

    uint32_t size() const { return records_.size(); }
    const DistanceSwitches& records() const { return records_; }

  private:
    struct Target {
        engine::ObjectRef ref;
        uint32_t users = 0;
    };
    uint32_t acquire_target(engine::GameObject* object);
    void release_target(uint32_t slot);

    engine::World& world_;
    DistanceSwitches records_;
    std::vector<DistanceSwitched*> owners_;
    std::vector<engine::Handle<engine::Component>> switched_;
    std::vector<DistanceSwitched*> moved_;
    std::vector<Target> targets_;  // slot 0: no target
    std::vector<engine::Vec3> target_positions_;
    std::vector<uint8_t> target_present_;
    std::vector<uint32_t> changed_;
};

}  // namespace game
