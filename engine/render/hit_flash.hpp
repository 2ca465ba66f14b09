#pragma once
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"

namespace engine {

class mesh_renderer;
class skinned_mesh_renderer;

// A character lights up for a moment when it is hit: "HitFlash" (an animation event of a hit
// clip, or a scene binding) adds `color` to the glow of every renderer under the object, fading
// to nothing over `seconds` of game time. The renderers are gathered at the first flash.
class hit_flash : public Component {
  public:
    Vec4 color{1.0f, 0.45f, 0.3f, 1.0f};
    float seconds = 0.18f;

    void flash();
    void update();
    float left() const { return left_; }

  private:
    void apply(float strength);
    std::vector<Handle<mesh_renderer>> renderers_;        // limbs may be destroyed meanwhile
    std::vector<Handle<skinned_mesh_renderer>> skinned_;  // skinned bodies, the same way
    bool gathered_ = false;
    float left_ = 0.0f;
};

void register_hit_flash();

}  // namespace engine
