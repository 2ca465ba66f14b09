#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/mesh_data.hpp"

namespace engine {

// Reads a Wavefront OBJ mesh: positions, normals and texture coordinates, faces of three or more
// corners (fanned into triangles), negative (relative) indices. Faces without normals get their
// face normal. nullopt, with `error` naming the line, when the text is not a usable mesh.
std::optional<MeshData> parse_obj(std::string_view text, std::string* error = nullptr);

}  // namespace engine
