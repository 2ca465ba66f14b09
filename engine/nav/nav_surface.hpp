#pragma once
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/nav/nav_geometry.hpp"

namespace engine {

// Walkable scene geometry: a box in the object's frame (its centre and size, scaled, turned and
// placed with the object) whose faces join the navigation mesh input; flat faces are walked on,
// steep ones are not. A height of 0 makes a floor. Read when the mesh is built: the mesh is made
// of the surfaces and obstacles of active objects when a scene with any of them activates or
// unloads. Moving one later changes nothing until the next build.
class nav_surface : public Component {
  public:
    Vec3 center{0.0f};
    Vec3 size{10.0f, 0.0f, 10.0f};

    void add_to(NavGeometry& geometry) const;

    void awake();
    void on_destroy();
};

// A solid box agents walk round (a building, a wall); it carves its footprint, widened by the
// agent radius, out of the surfaces beneath. Only its turn about the vertical axis counts.
class nav_obstacle : public Component {
  public:
    Vec3 center{0.0f};
    Vec3 size{1.0f, 1.0f, 1.0f};

    NavBox box() const;

    void awake();
    void on_destroy();
};

void register_nav_surface();
void register_nav_obstacle();

}  // namespace engine
