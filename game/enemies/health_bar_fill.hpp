#pragma once
// The bar over an enemy's head: its fill object spans the slider's share of `width` from the left
// edge (gone at the minimum), and the bar turns to face the main camera.
#include "engine/core/component.hpp"

namespace engine {
class slider;
}

namespace game {

class health_bar_fill : public engine::Component {
  public:
    engine::Handle<engine::slider> slider;
    engine::ObjectRef fill;
    float width = 1.0f;
    bool face_camera = true;

    void late_update();

  private:
    engine::ObjectRef camera_;
};

void register_health_bar_fill();

}  // namespace game
