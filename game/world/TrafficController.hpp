#pragma once
// One vehicle driving a closed route of waypoints on the navigation mesh, its four wheels
// turning. TrafficControllerSystem moves every vehicle in one pass; the counters here are kept
// up to date by it.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/nav/nav_agent.hpp"

namespace game {

class TrafficControllerSystem;

class TrafficController : public engine::Component, public engine::TransformWatcher {
  public:
    engine::Handle<engine::nav_agent> nav;
    int currentWaypoint = 0;
    int totalWaypointPassed = 0;
    int nextWaypointPassRadius = 1;
    int lap = 0;
    std::vector<engine::ObjectRef> waypointsContainer;
    std::vector<engine::ObjectRef> wheels;
    bool isTrafficJam = false;
    float speed = 0.0f;
    engine::ObjectRef startPoint;

    void on_enable();
    void on_disable();
    // Fields written from code while switched on take effect after this; scene files and the
    // console call it themselves.
    void changed();
    void transform_changed(engine::GameObject& object) override;

  private:
    friend class TrafficControllerSystem;
    TrafficControllerSystem* system_ = nullptr;
    uint32_t index_ = 0;
    bool moved_ = false;
    bool reported_ = false;
};

void register_TrafficController();

}  // namespace game
