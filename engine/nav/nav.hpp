#pragma once
// Navigation: meshes built from scene geometry, their cache, path queries and crowds of agents.
#include "engine/nav/nav_build_settings.hpp"
#include "engine/nav/nav_crowd.hpp"
#include "engine/nav/nav_error.hpp"
#include "engine/nav/nav_geometry.hpp"
#include "engine/nav/nav_mesh.hpp"
#include "engine/nav/nav_mesh_builder.hpp"
#include "engine/nav/nav_mesh_cache.hpp"
