/*
 * Turns enemies and steers their path agents, with bad input absorbed here so that callers need no
 * checks of their own. Turning goes through look_rotation, which refuses a direction it cannot use
 * and so leaves the enemy's rotation alone. The agent helpers do nothing for a null or disabled
 * agent.
 */
#include "game/enemies/enemy_steering.hpp"

#include <algorithm>
#include <cmath>

#include "engine/nav/nav_agent.hpp"

namespace game {

namespace {
constexpr float shortest_direction = 1e-5f;
}

bool look_rotation(engine::Vec3 direction, engine::Quat& out) {
    const float length = glm::length(direction);
    // Negated so that a NaN length fails here as well, before the division.
    if (!(length > shortest_direction) || !std::isfinite(length)) return false;
    const engine::Vec3 z = direction / length;
    engine::Vec3 x = glm::cross(engine::Vec3(0.0f, 1.0f, 0.0f), z);
    if (glm::length(x) < shortest_direction) {
        // Straight up or down: any heading will do; take the world's right as the right.
        x = engine::Vec3(1.0f, 0.0f, 0.0f);
    }
    x = glm::normalize(x);
    // Forward, right and up form a right-handed set: forward (0,0,1) gives right (1,0,0) and up
    // (0,1,0), the identity rotation.
    const engine::Vec3 y = glm::cross(z, x);
    out = glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
    return true;
}

void turn_toward(engine::GameObject& self, engine::Vec3 direction, float t) {
    engine::Quat wanted;
    if (!look_rotation(direction, wanted)) return;
    const float f = std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
    self.set_rotation(glm::normalize(glm::slerp(self.rotation(), wanted, f)));
}

float remaining_path(const engine::nav_agent* agent) {
    if (!agent || !agent->enabled()) return 0.0f;
    return agent->remaining_distance();
}

void send_agent(engine::nav_agent* agent, engine::Vec3 point) {
    if (!agent || !agent->enabled()) return;
    // The same point again would only ask for the same path.
    if (const auto d = agent->destination(); d && glm::length(*d - point) < 1e-3f) return;
    agent->set_destination(point);
}

void set_agent_speed(engine::nav_agent* agent, float speed) {
    if (agent && agent->enabled()) agent->set_speed(speed);
}

}  // namespace game
