#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/nav/nav_build_settings.hpp"
#include "engine/nav/nav_geometry.hpp"
#include "engine/nav/nav_mesh.hpp"

namespace engine {

class NavMeshBuilder;

// Identifies a build: a hash of the geometry and of every setting that changes the mesh.
std::uint64_t nav_cache_key(const NavGeometry& geometry, const NavBuildSettings& settings);

// Built meshes kept as files in one directory, one per key, so a scene whose geometry has not
// changed loads its mesh instead of voxelising again.
class NavMeshCache {
  public:
    explicit NavMeshCache(std::filesystem::path directory);

    const std::filesystem::path& directory() const { return directory_; }
    std::filesystem::path file_for(std::uint64_t key) const;

    // Empty when there is no file for the key, or it cannot be used (then error says why).
    std::optional<NavMesh> load(std::uint64_t key, std::string* error = nullptr) const;
    // Writes through a temporary file so a crash never leaves half a mesh under the key.
    bool store(std::uint64_t key, const NavMesh& mesh, std::string* error = nullptr) const;

    struct Result {
        NavMesh mesh;
        bool from_cache = false;
        std::string note;  // why a cached file was not used, or why storing failed; empty otherwise
    };
    // The cached mesh for this input, or a fresh build that is then stored. Throws NavBuildError
    // as NavMeshBuilder::build does.
    Result obtain(const NavGeometry& geometry, const NavMeshBuilder& builder) const;

  private:
    std::filesystem::path directory_;
};

}  // namespace engine
