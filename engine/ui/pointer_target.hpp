#pragma once
#include "engine/core/math.hpp"

namespace engine {

class GameObject;

// The mouse's pointer id; fingers use any other id the UI layer keeps stable while they are down.
inline constexpr int mouse_pointer_id = -1;

// An on-screen control that takes pointers (the mouse or fingers). The UI layer hit-tests a
// pointer going down and, when it lands on a control, sends that control the down, every later
// move and the up of the same pointer, wherever they happen. Positions are window pixels, origin
// at the top left, y down.
class PointerTarget {
  public:
    virtual ~PointerTarget() = default;
    virtual void pointer_down(int pointer_id, Vec2 screen_pos) = 0;
    virtual void pointer_move(int pointer_id, Vec2 screen_pos) = 0;
    virtual void pointer_up(int pointer_id, Vec2 screen_pos) = 0;
    // False for a surface meant for fingers only: the mouse goes through it to the 3D view (a
    // click there is the game's, a shot), as if the surface were not there.
    virtual bool takes_mouse() const { return true; }
};

// The first live component of the object that takes pointers, or nullptr.
PointerTarget* pointer_target_of(const GameObject& object);

}  // namespace engine
