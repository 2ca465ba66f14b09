#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/nav/nav_mesh.hpp"
#include "engine/nav/nav_vec.hpp"

namespace engine {

struct NavAgentParams {
    float speed = 3.5f;              // top speed (m/s)
    float acceleration = 8.0f;       // (m/s^2), also used to brake before the stopping distance
    float angular_speed = 120.0f;    // how fast the facing turns toward the velocity (degrees/s)
    float stopping_distance = 0.0f;  // the agent stops this far along the path from its destination (m)
    float radius = 0.5f;
    float height = 2.0f;
    // Steering round other agents. Agents that keep to their own lanes (road traffic) go without
    // it: it is most of a crowd step's cost.
    bool avoidance = true;

    bool operator==(const NavAgentParams&) const = default;
};

// Names an agent of one crowd; stays invalid once the agent is removed.
struct NavAgentId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 never names an agent
    explicit operator bool() const { return generation != 0; }
    bool operator==(const NavAgentId&) const = default;
};

struct NavCrowdSettings {
    int capacity = 64;              // agents before the crowd grows (it re-seats everyone when it does)
    float max_agent_radius = 2.0f;  // sizes the neighbour search
};

// Agents that walk a navigation mesh toward their destinations, steering round each other.
// Everything is driven by update(dt): the same calls in the same order give the same positions.
//
// An agent is on the mesh once it has been placed at the mesh point nearest its position; one
// added (or enabled, or warped) too far from any mesh waits off the mesh, keeps its position and
// takes no destination until a later mesh reaches it. A disabled agent does not move and keeps
// no path. Calls naming a removed agent do nothing and read as zero.
class NavCrowd {
  public:
    explicit NavCrowd(std::shared_ptr<const NavMesh> mesh, NavCrowdSettings settings = {});
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    const NavMesh& mesh() const { return *mesh_; }
    // Moves every agent onto a new mesh (an additive scene brought more geometry): each is placed
    // at its nearest point there and heads again for its destination.
    void set_mesh(std::shared_ptr<const NavMesh> mesh);

    NavAgentId add_agent(glm::vec3 position, const NavAgentParams& params = {});
    void remove_agent(NavAgentId id);
    bool contains(NavAgentId id) const;
    std::size_t agent_count() const { return live_; }

    // Heads for the mesh point nearest target. False, keeping the previous path, when the agent
    // is disabled, off the mesh, or no mesh is near the target.
    bool set_destination(NavAgentId id, glm::vec3 target);
    // Drops the path; the agent halts where it is.
    void stop(NavAgentId id);
    // Moves the agent to the mesh point nearest position at once, velocity cleared; an existing
    // destination is kept and a path to it planned from there. False when no mesh is near, and
    // the agent then waits off the mesh at position.
    bool warp(NavAgentId id, glm::vec3 position);
    // Disabling drops the path and freezes the agent; enabling places it again at its position.
    void set_enabled(NavAgentId id, bool enabled);
    bool enabled(NavAgentId id) const;

    const NavAgentParams& params(NavAgentId id) const;
    // New values apply at once: a lower speed caps the current velocity in the same call.
    void set_params(NavAgentId id, const NavAgentParams& params);
    void set_speed(NavAgentId id, float speed);
    void set_acceleration(NavAgentId id, float acceleration);
    void set_angular_speed(NavAgentId id, float degrees_per_second);
    void set_stopping_distance(NavAgentId id, float distance);

    bool on_mesh(NavAgentId id) const;
    bool has_path(NavAgentId id) const;
    // The requested destination as placed on the mesh.
    std::optional<glm::vec3> destination(NavAgentId id) const;
    glm::vec3 position(NavAgentId id) const;
    glm::vec3 velocity(NavAgentId id) const;
    // Heading in degrees about the vertical axis; 0 faces +z, 90 faces +x.
    float facing_degrees(NavAgentId id) const;
    // Turns the agent at once (its object was turned by someone else); the crowd turns it on from there.
    void set_facing_degrees(NavAgentId id, float degrees);
    glm::vec3 forward(NavAgentId id) const;
    // Length of the path still to walk to the destination (to the closest reachable point when
    // the destination cannot be reached); 0 without a path.
    float remaining_distance(NavAgentId id) const;

    void update(float dt);

    struct State;

  private:
    struct Agent;
    Agent* find(NavAgentId id);
    const Agent* find(NavAgentId id) const;
    void rebuild_crowd(int capacity);
    void seat(Agent& agent);
    void unseat(Agent& agent);
    bool request_path(Agent& agent);
    void apply_params(Agent& agent);

    std::shared_ptr<const NavMesh> mesh_;
    NavCrowdSettings settings_;
    std::unique_ptr<State> state_;
    std::vector<Agent> agents_;
    std::vector<std::uint32_t> free_;
    std::size_t live_ = 0;
    std::uint64_t tick_ = 0;
};

}  // namespace engine
