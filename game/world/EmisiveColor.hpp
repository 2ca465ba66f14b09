#pragma once
// Flickers a material's emission: a random bright hue each frame, divided by the game time so it
// fades as the level goes on.
#include "engine/core/component.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/math.hpp"

namespace engine {
class Material;
}

namespace game {

class EmisiveColor : public engine::Component {
  public:
    engine::AssetRef mat;

    void update();
    void changecolor() {}

    // A colour of hue h, saturation s and value v (each 0..1), alpha 1.
    static engine::Vec4 from_hsv(float h, float s, float v);

  private:
    engine::Material* material_ = nullptr;
    bool resolved_ = false;
};

void register_EmisiveColor();

}  // namespace game
