#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/mesh_data.hpp"
#include "engine/render/skinned_mesh.hpp"

namespace engine {

// Reads the mesh named `mesh_name` from a glTF 2.0 file (JSON text or binary .glb, buffers
// embedded as data URIs or in the .glb itself; the reader never opens other files): every
// triangle primitive's positions, normals (face normals where a primitive has none) and texture
// coordinates, in the mesh's own space. nullopt, with `error` saying why, when the file cannot
// be read or holds no such triangle mesh.
std::optional<MeshData> parse_gltf_mesh(std::string_view bytes, std::string_view mesh_name,
                                        std::string* error = nullptr);

// The same for a skinned mesh: the mesh's vertices with their JOINTS_0 and WEIGHTS_0 (renormalised
// to sum to 1), and the skin of the first node drawing it: its joints' node names and inverse bind
// matrices. A skinned mesh asset names its mesh the same way: "models/characters.gltf#hero_suit".
std::optional<SkinnedMesh> parse_gltf_skinned_mesh(std::string_view bytes, std::string_view mesh_name,
                                                   std::string* error = nullptr);

// A mesh asset path names a part of a file after '#': "models/body_parts.gltf#chest".
struct MeshAssetPath {
    std::string_view file;
    std::string_view part;  // empty when the path has no '#'
};
MeshAssetPath split_mesh_asset(std::string_view path);
bool is_gltf_path(std::string_view file);

}  // namespace engine
