#pragma once
// What the rage and stomp shockwaves share: every enemy within reach of the effect object loses
// health and drops limp (survivors get up again later), and a moment later everything with a
// physics body within reach is blown away from it.
#include <vector>

#include "engine/core/component.hpp"

namespace engine {
class Collider;
}

namespace game {

struct Shockwave {
    static constexpr float radius = 10.0f;
    static constexpr float push_delay = 0.2f;
    static constexpr float push_force = 5000.0f;
    static constexpr float push_upwards = 0.0f;
    static constexpr float get_up_delay = 3.0f;

    // Hurts and drops every enemy with a collider in the sphere around `effect`, once per collider,
    // and schedules the push (the operation "applyForce" of `effect`).
    static void hit(engine::Component& effect, int damage, std::vector<engine::Collider*>& found);
    // The push: an explosion force from the effect on every collider's body in the sphere.
    static void push(engine::Component& effect, std::vector<engine::Collider*>& found);
};

}  // namespace game
