#pragma once
// Turning and path helpers the enemies share.
#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"

namespace engine {
class nav_agent;
}

namespace game {

// The rotation whose forward axis (+z) points along `direction` with the world's up as up.
// False, with `out` untouched, when the direction is too short to give one (a NaN or zero vector).
bool look_rotation(engine::Vec3 direction, engine::Quat& out);

// Turns `self` from its rotation toward the one looking along `direction` by the fraction `t`
// (clamped to 0..1), spherically. A direction too short to look along keeps the rotation.
void turn_toward(engine::GameObject& self, engine::Vec3 direction, float t);

// The agent's path length left, 0 for a missing or disabled agent. An unreachable destination
// gives a path to the nearest reachable point, so this falls toward 0 as the agent gets there.
float remaining_path(const engine::nav_agent* agent);

// Sends an enabled agent to `point`; a missing or disabled agent is left as it is.
void send_agent(engine::nav_agent* agent, engine::Vec3 point);

// Sets an enabled agent's speed; a missing or disabled agent is left as it is.
void set_agent_speed(engine::nav_agent* agent, float speed);

}  // namespace game
