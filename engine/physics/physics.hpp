#pragma once
// The physics module's public face.
#include "engine/physics/collision_matrix.hpp"
#include "engine/physics/physics_types.hpp"
#include "engine/physics/physics_world.hpp"
