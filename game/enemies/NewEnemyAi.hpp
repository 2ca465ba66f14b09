#pragma once
// The pursuer: a gunman that sees. While the hero is in its view cone and line of sight it runs
// at him and, within 3, stops, turns to him and plays its pistol animation. Losing sight of him it
// walks to where he was last seen (following his real position for 2 more seconds) and gives up
// once there; otherwise it walks its walk points with 5 s pauses. It takes no damage and deals none.
#include <array>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/physics/physics_system.hpp"

namespace engine {
class animator;
class nav_agent;
}  // namespace engine

namespace game {

class NewEnemyAi : public engine::Component {
  public:
    engine::ObjectRef Player;
    engine::Handle<engine::nav_agent> navmesh;
    engine::Handle<engine::animator> anim;
    int WalkDestinationPoints = 0;
    bool startwalk = true;
    float Timeleft = 5.0f;
    int rotationSpeed = 3;
    bool isInFov = false;
    engine::Vec3 lastKnownPostition{0.0f};
    bool haveLastKnownPos = false;
    float PositionGatherTime = 0.0f;
    engine::ObjectRef VisionCenterPoint;
    float MaxAngle = 0.0f;
    float MaxRadius = 0.0f;
    std::vector<engine::ObjectRef> WalkPoints;

    void start();
    void update();

    // Whether `target` stands in the view cone of `Enemy` (half-angle maxAngle, range maxRadius)
    // with nothing between; only the first 30 colliders found around the eyes are examined.
    bool inFov(engine::GameObject* Enemy, engine::GameObject* target, float maxAngle, float maxRadius);

    void Patrol();
    void Investigation();
    void Chase();
    void Shoot();
    void GoToNextWalkingPoint();
    void lastPos();

    static constexpr std::size_t view_collider_cap = 30;

  private:
    enum class Clip { none, Idle, RelaxedWalk, RunAim, Pistol_Shoot };
    void play(Clip clip);

    Clip playing_ = Clip::none;
    std::array<engine::Collider*, view_collider_cap> found_{};
    std::vector<engine::RaycastHit> hits_;
};

void register_NewEnemyAi();

}  // namespace game
