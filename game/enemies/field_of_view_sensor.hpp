#pragma once
// A brute's eyes: every `refreshInterval` seconds it rebuilds the list of hero markers it can see.
// A collider of the target layers counts when it lies within viewRadius, less than half of
// viewAngle away from the sensor's forward direction, and a ray to it meets nothing on the
// obstacle layers but the collider's own body and the sensor's own body (which is never in view
// itself). Each such collider adds
// its object's IAmPlayer, or an empty entry when it has none.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/physics/physics_system.hpp"
#include "game/player/IAmPlayer.hpp"

namespace game {

class field_of_view_sensor : public engine::Component {
  public:
    float viewRadius = 12.0f;
    float viewAngle = 110.0f;  // degrees, the whole cone
    int targetMask = -1;
    int obstacleMask = -1;
    float refreshInterval = 0.2f;
    std::vector<engine::Handle<IAmPlayer>> visibleTargets;

    engine::Routine start();
    // Rebuilds visibleTargets now.
    void FindVisibleTargets();

  private:
    bool blocked(engine::Vec3 from, engine::Vec3 to, const engine::GameObject& target);
    std::vector<engine::Collider*> found_;
    std::vector<engine::RaycastHit> hits_;
};

void register_field_of_view_sensor();

}  // namespace game
