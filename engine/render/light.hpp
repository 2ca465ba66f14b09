#pragma once
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/render/render_frame.hpp"

namespace engine {

// A light at its object, shining along the object's +Z (directional and spot lights). The
// component's enabled switch is the light's.
class light : public Component {
  public:
    LightKind kind = LightKind::point;
    Vec4 color{1.0f};
    float intensity = 1.0f;
    float range = 10.0f;
    float spot_angle = 30.0f;  // full cone, degrees
    bool shadows = false;      // directional lights: casts the shadow map
};

void register_light();

}  // namespace engine
