#pragma once
// The hero's throw button: picks up the physics object or enemy the pick-up ray finds in front of
// him, carries it at the carry anchor, and on the next press hurls it where the camera looks.
#include <deque>

#include "engine/core/component.hpp"
#include "engine/physics/physics.hpp"

namespace game {

class ObjectThrow : public engine::Component {
  public:
    static constexpr float reach = 10.0f;
    static constexpr float picked_up_time = 0.1f;
    static constexpr float thrown_enemy_recovery = 1.5f;

    engine::ObjectRef cam;
    engine::ObjectRef RaycastPos;
    engine::physics::LayerMask mask = engine::physics::all_layers;
    int throwForce = 0;
    engine::ObjectRef player;
    engine::ObjectRef pos;
    bool beingCarried = false;
    engine::ObjectRef objectCarried;

    void start();

    void ThrowButton();
    void boolFalse();
    // A thrown enemy without a get-up of its own gets its agent and AI back after its 1.5 s.
    void restoreThrown();

  private:
    void pick_up(engine::GameObject& o);
    void throw_carried(engine::GameObject& o);

    std::deque<engine::ObjectRef> picked_up_;   // one per pending boolFalse, oldest first
    std::deque<engine::ObjectRef> recovering_;  // one per pending restoreThrown, oldest first
};

void register_ObjectThrow();

}  // namespace game
