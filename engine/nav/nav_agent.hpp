#pragma once
#include <cstdint>
#include <optional>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/nav/nav_crowd.hpp"

namespace engine {

class NavigationSystem;

// Walks its object over the navigation mesh. The component's enabled switch is the agent's:
// a disabled agent does not move its object and keeps no path. Moving the object from outside
// places the agent there; turning it sets the heading the agent turns on from.
class nav_agent : public Component {
  public:
    float speed = 3.5f;
    float acceleration = 8.0f;
    float angular_speed = 120.0f;
    float stopping_distance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    bool avoidance = true;  // steer round other agents

    // False when the agent is disabled, off the mesh, or no mesh is near the target.
    bool set_destination(Vec3 target);
    bool set_destination(GameObject* target);  // its position; for scene bindings
    // Path length left to the destination; 0 without a path.
    float remaining_distance() const;
    bool warp(Vec3 position);
    bool warp(GameObject* target);
    // Drops the path; the agent halts.
    void stop();
    // Setters apply at once, in the same frame; writing the fields directly applies at the next step.
    void set_speed(float value);
    void set_acceleration(float value);
    void set_angular_speed(float value);
    void set_stopping_distance(float value);

    bool on_mesh() const;
    bool has_path() const;
    std::optional<Vec3> destination() const;
    Vec3 velocity() const;

    void on_enable();
    void on_disable();
    void on_destroy();

  private:
    friend class NavigationSystem;
    NavAgentParams params() const;
    void push_params();

    NavigationSystem* system_ = nullptr;
    NavAgentId id_;
    NavAgentParams applied_;       // what the crowd was last given
    Vec3 written_position_{0.0f};  // where the system last put the object
    float written_facing_ = 0.0f;
    uint32_t seen_version_ = 0;  // the object's transform version when the system last read or wrote it
};

void register_nav_agent();

}  // namespace engine
