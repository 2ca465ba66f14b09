#pragma once
#include "engine/nav/nav_build_settings.hpp"
#include "engine/nav/nav_geometry.hpp"
#include "engine/nav/nav_mesh.hpp"

namespace engine {

// Voxelises geometry into a tiled navigation mesh. The same geometry and settings always give
// the same mesh, however many threads build it.
class NavMeshBuilder {
  public:
    explicit NavMeshBuilder(NavBuildSettings settings = {});

    const NavBuildSettings& settings() const { return settings_; }

    // Throws NavBuildError for settings that cannot build or a world too large for the tile size.
    // Geometry without triangles gives an empty mesh.
    NavMesh build(const NavGeometry& geometry) const;

  private:
    NavBuildSettings settings_;
};

}  // namespace engine
