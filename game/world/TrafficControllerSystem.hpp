#pragma once
// Moves every switched-on vehicle in one batched pass per frame, in the order they joined. A
// jammed vehicle stops the pass: it and every vehicle after it stay where they are that frame.
//
// Per vehicle the pass turns its wheels, sends the agent its waypoint when that changes (one the
// agent refused, again every resend_passes passes) and tests the distance to the waypoint on dense
// copies: the vehicle's placement (re-read only when its object moved), its route's waypoint
// positions (read when it joins) and its counters (written back to the component when a waypoint
// is reached). The wheels' turn is one angle per vehicle in a SpinSet, which the wheel objects
// read when something looks at them; a wheel another vehicle drives already is written directly.
#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/spin.hpp"
#include "engine/core/world.hpp"
#include "game/world/TrafficController.hpp"

namespace game {

class TrafficControllerSystem : public engine::System {
  public:
    // Wheels turn 60 times a second, whatever the vehicle's speed.
    static constexpr float wheel_degrees_per_second = 21600.0f;
    // A waypoint the agent refused (switched off, carried, off the mesh) is offered again after
    // this many passes, not on every one.
    static constexpr uint32_t resend_passes = 30;

    explicit TrafficControllerSystem(engine::World& world);
    ~TrafficControllerSystem() override;

    void join(TrafficController& c);
    void leave(TrafficController& c);
    void refresh(TrafficController& c);
    void moved(TrafficController& c);

    void run(engine::World& world, engine::Phase phase) override;
    // The pass by a frame delta of `dt` game seconds.
    void update(float dt);

    uint32_t size() const { return static_cast<uint32_t>(vehicles_.size()); }

  private:
    struct Vehicle {
        engine::Vec3 position{0.0f};
        engine::Quat inverse_rotation{1, 0, 0, 0};
        engine::Vec3 inverse_scale{1.0f};
        int32_t current = 0;
        int32_t passed = 0;
        int32_t lap = 0;
        float radius = 1.0f;
        uint32_t route_begin = 0;
        uint32_t route_count = 0;
        int32_t sent = -1;       // the waypoint the agent was last sent to
        uint32_t resend_at = 0;  // the pass from which a refused waypoint is offered again
        uint8_t jammed = 0;
        uint8_t standing = 0;  // cannot drive: left where it is
        uint8_t driven = 0;    // bit k: wheel k reads its turn from the vehicle's angle
        uint8_t written = 0;   // bit k: wheel k is turned by writing its rotation
    };
    void load(uint32_t i, TrafficController& c);
    void read_pose(uint32_t i);
    void release_wheels(uint32_t i);

    engine::World& world_;
    std::vector<Vehicle> vehicles_;
    std::vector<TrafficController*> owners_;
    std::vector<engine::Handle<engine::nav_agent>> agents_;
    std::vector<engine::ObjectRef> wheels_;  // four per vehicle
    engine::SpinSet spins_;                  // the wheels' angle, one per vehicle
    std::vector<engine::Vec3> routes_;       // each vehicle's waypoints, in its own span
    std::vector<TrafficController*> moved_;
    uint32_t pass_ = 0;  // passes run so far
};

}  // namespace game
