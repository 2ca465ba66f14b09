#pragma once
// Builds the simulation's convex shape for a scaled collider shape (centred at its own origin).
#include <btBulletDynamicsCommon.h>

#include <memory>

#include "engine/physics/detail/shape_geometry.hpp"

namespace engine::physics::detail {

std::unique_ptr<btConvexShape> make_bullet_shape(const ScaledShape& shape);

}  // namespace engine::physics::detail
