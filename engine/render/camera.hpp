#pragma once
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace engine {

class World;

// Where the picture is taken from: the object's position and rotation (looking along its +Z).
class camera : public Component {
  public:
    float fov = 60.0f;  // vertical, degrees
    float near_plane = 0.3f;
    float far_plane = 1000.0f;
    Vec4 clear_color{0.19f, 0.30f, 0.47f, 1.0f};
    // A sky behind the scene (from the fog's colour at the horizon to a deeper blue overhead)
    // instead of the flat clear colour.
    bool sky = true;
};

// The camera drawn from: the first switched-on camera on an object tagged "MainCamera", else the
// first switched-on camera; nullptr when there is none.
camera* main_camera(World& world);

void register_camera();

}  // namespace engine
