#pragma once
// Navigation: meshes built from scene geometry, their cache, path queries, crowds of agents, and
// the nav_agent, nav_surface and nav_obstacle components with the per-world NavigationSystem.
#include "engine/nav/nav_agent.hpp"
#include "engine/nav/nav_build_settings.hpp"
#include "engine/nav/nav_crowd.hpp"
#include "engine/nav/nav_error.hpp"
#include "engine/nav/nav_geometry.hpp"
#include "engine/nav/nav_mesh.hpp"
#include "engine/nav/nav_mesh_builder.hpp"
#include "engine/nav/nav_mesh_cache.hpp"
#include "engine/nav/nav_surface.hpp"
#include "engine/nav/navigation_system.hpp"
